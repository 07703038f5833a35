# Writes the source file behind quorvine_embed(). The assembler reads the files itself: spelling
# megabytes out as a literal would take CMake and the compiler many seconds. The digests in the names make
# the source change with the files.

foreach(folder ${FOLDERS})
    file(GLOB_RECURSE found RELATIVE ${folder} ${folder}/*)
    foreach(name ${found})
        set(path_of_${name} ${folder}/${name})
    endforeach()
    list(APPEND names ${found})
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)

foreach(name ${names})
    file(SHA256 ${path_of_${name}} digest)
    file(SIZE ${path_of_${name}} size)
    if(NOT stored_${digest})
        set(stored_${digest} TRUE)
        string(APPEND contents "asm(R\"asm(.section .rodata
embedded_${digest}: .incbin \"${path_of_${name}}\"
.byte 0
.text)asm\");
extern \"C\" const char embedded_${digest}[];\n")
    endif()
    string(APPEND entries "    {\"${name}\", {embedded_${digest}, ${size}}},\n")
endforeach()

string(REGEX MATCH "^(.*)::([^:]*)$" unused ${FUNCTION})
file(WRITE ${OUTPUT} "#include \"base/embedded.hpp\"
namespace ${CMAKE_MATCH_1} {
${contents}namespace {
constexpr quorvine::EmbeddedFile files[] = {
${entries}};
}
quorvine::EmbeddedFiles ${CMAKE_MATCH_2}() { return files; }
}
")
