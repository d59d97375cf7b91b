# tulima_embed_page(<out.cpp> <dir> <name mime>...): writes a C++ source that embeds
# each named file of <dir> with .incbin and lists it with its MIME type.
function(tulima_embed_page out dir)
  set(asm "")
  set(table "")
  set(deps "")
  set(i 0)
  set(args ${ARGN})
  list(LENGTH args n)
  while(i LESS n)
    list(GET args ${i} name)
    math(EXPR j "${i} + 1")
    list(GET args ${j} mime)
    if(mime MATCHES "^text/")
      string(APPEND mime "\\073 charset=utf-8")  # ";" would split the CMake list
    endif()
    set(file "${dir}/${name}")
    string(MAKE_C_IDENTIFIER "tulima_page_${name}" sym)
    string(REPLACE "\\" "\\\\" escaped "${file}")
    string(REPLACE "\"" "\\\"" escaped "${escaped}")
    string(APPEND asm
      "__asm__(\".section .rodata\\n.balign 16\\n.type ${sym}, @object\\n${sym}:\\n"
      ".incbin \\\"${escaped}\\\"\\n${sym}_end:\\n.byte 0\\n.previous\\n\");\n"
      "extern \"C\" const unsigned char ${sym}[], ${sym}_end[];\n")
    string(APPEND table
      "      {\"${name}\", \"${mime}\", {${sym}, static_cast<std::size_t>(${sym}_end - ${sym})}},\n")
    list(APPEND deps "${file}")
    math(EXPR i "${i} + 2")
  endwhile()
  set(TULIMA_RES_ASM "${asm}")
  set(TULIMA_RES_TABLE "${table}")
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/resources.cpp.in ${out} @ONLY)
  set_source_files_properties(${out} PROPERTIES OBJECT_DEPENDS "${deps}")
endfunction()
