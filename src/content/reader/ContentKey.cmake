# The content secrets are build settings shared by the library and the content tool.
# strumline_content_key_source(<out-var>) checks them and writes the source that holds them.
set(STRUMLINE_CONTENT_PASSPHRASE "Qv7.mT2-pL9@xR4+wZ8_kD" CACHE STRING
    "Pass phrase of the song content files: 22 printable ASCII characters")
set(STRUMLINE_CONTENT_SALT "5a3c91e07bd24f68" CACHE STRING
    "Salt of the song content files: 16 hex digits (8 bytes)")

function(strumline_content_key_source out_var)
    string(LENGTH "${STRUMLINE_CONTENT_PASSPHRASE}" passphrase_length)
    if(NOT passphrase_length EQUAL 22 OR NOT "${STRUMLINE_CONTENT_PASSPHRASE}" MATCHES "^[ -~]+$")
        message(FATAL_ERROR "STRUMLINE_CONTENT_PASSPHRASE must be 22 printable ASCII characters")
    endif()
    string(LENGTH "${STRUMLINE_CONTENT_SALT}" salt_length)
    if(NOT salt_length EQUAL 16 OR NOT "${STRUMLINE_CONTENT_SALT}" MATCHES "^[0-9a-fA-F]+$")
        message(FATAL_ERROR "STRUMLINE_CONTENT_SALT must be 16 hex digits")
    endif()
    # As byte lists, so that no character of the pass phrase needs escaping in C++.
    string(HEX "${STRUMLINE_CONTENT_PASSPHRASE}" passphrase_hex)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " STRUMLINE_CONTENT_PASSPHRASE_BYTES "${passphrase_hex}")
    string(TOLOWER "${STRUMLINE_CONTENT_SALT}" salt_hex)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " STRUMLINE_CONTENT_SALT_BYTES "${salt_hex}")
    set(source ${CMAKE_CURRENT_BINARY_DIR}/GlobalKeyValues.cpp)
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/GlobalKeyValues.cpp.in ${source} @ONLY)
    set(${out_var} ${source} PARENT_SCOPE)
endfunction()
