find_package(Threads REQUIRED)

# The header-only libraries serve both targets. They are linked into a folder of their own because
# /usr/include as a whole must never be seen by the Windows compiler.
set(portable_headers ${PROJECT_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${portable_headers})
foreach(library boost fmt nlohmann stb tl)
    file(CREATE_LINK /usr/include/${library} ${portable_headers}/${library} SYMBOLIC)
endforeach()
include_directories(SYSTEM ${portable_headers})

add_library(asio INTERFACE)
target_compile_definitions(asio INTERFACE BOOST_ASIO_NO_DEPRECATED)
if(WIN32)
    target_link_libraries(asio INTERFACE ws2_32 mswsock)
else()
    find_package(PkgConfig REQUIRED)
endif()

set(googletest /usr/src/googletest)
add_library(googletest STATIC EXCLUDE_FROM_ALL
    ${googletest}/googletest/src/gtest-all.cc ${googletest}/googlemock/src/gmock-all.cc)
target_include_directories(googletest SYSTEM
    PUBLIC ${googletest}/googletest/include ${googletest}/googlemock/include
    PRIVATE ${googletest}/googletest ${googletest}/googlemock)
target_compile_options(googletest PRIVATE -w)
