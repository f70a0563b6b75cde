# Installs the engine stand-in and the library with an exported CMake package and a pkg-config file.
include(CMakePackageConfigHelpers)

# Both libraries lie in one folder once installed: each finds its neighbour beside itself, so a program
# that links only ZiVuri also gets the engine without any search path of its own.
if(APPLE)
    set_target_properties(NiEngine ZiVuri PROPERTIES INSTALL_RPATH "@loader_path")
elseif(UNIX)
    set_target_properties(NiEngine ZiVuri PROPERTIES INSTALL_RPATH "$ORIGIN")
endif()

install(TARGETS NiEngine EXPORT ZiVuriTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/NiEngine)
install(TARGETS ZiVuri EXPORT ZiVuriTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ZiVuri)

# The Lua script system, where it is built, installs beside them: ZiVuri::ZiVuriLua.
if(TARGET ZiVuriLua)
    if(APPLE)
        set_target_properties(ZiVuriLua PROPERTIES INSTALL_RPATH "@loader_path")
    elseif(UNIX)
        set_target_properties(ZiVuriLua PROPERTIES INSTALL_RPATH "$ORIGIN")
    endif()
    install(TARGETS ZiVuriLua EXPORT ZiVuriTargets
            RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
            LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
            ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
            FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ZiVuriLua)
endif()

install(EXPORT ZiVuriTargets NAMESPACE ZiVuri:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ZiVuri)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ZiVuriConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/ZiVuriConfig.cmake
                              INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ZiVuri)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ZiVuriConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ZiVuriConfig.cmake ${PROJECT_BINARY_DIR}/ZiVuriConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ZiVuri)

# The .pc file finds its prefix from its own location, so the package can be installed anywhere.
file(RELATIVE_PATH ZIVURI_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" ZIVURI_PC_TO_PREFIX "${ZIVURI_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/zivuri.pc.in ${PROJECT_BINARY_DIR}/zivuri.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zivuri.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
