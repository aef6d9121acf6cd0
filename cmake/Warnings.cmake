# One place for the warning set, so every target is held to the same standard.
function(cf_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
    -Wnon-virtual-dtor -Woverloaded-virtual -Wno-unused-parameter)
  if(CF_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
