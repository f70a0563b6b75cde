# Warnings shared by every target of the project. Format mistakes in printf-style calls are errors.
function(zivuri_set_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wformat=2 -Werror=format
                                                 -Werror=format-security -Wno-format-nonliteral)
    endif()
endfunction()
