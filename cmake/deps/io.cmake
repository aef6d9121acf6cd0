# Property lists are XML read with pugixml.
find_package(pugixml REQUIRED)
target_link_libraries(engine PRIVATE pugixml::pugixml)
