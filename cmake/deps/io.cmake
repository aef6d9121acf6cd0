# Property lists are XML read with pugixml (for the browser, built from Debian's source by
# tools/web-deps.sh).
find_package(pugixml REQUIRED)
target_link_libraries(engine PRIVATE pugixml::pugixml)
