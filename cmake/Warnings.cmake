# One place for the warning set, so every target is held to the same standard.
function(cf_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    -Wnon-virtual-dtor -Woverloaded-virtual -Wno-unused-parameter)
  # Clang (the fuzz build) has no -Wshadow=local; its -Wshadow would also flag members.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wshadow=local)
  endif()
  if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # In a batch each file is included, so GCC takes the anonymous-namespace fixture a
    # test derives from for a header's and warns; in a file of its own it never does.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(CF_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
