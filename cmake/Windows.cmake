# What a Windows build of the plug-in adds: the version resource and icon groups in the VST3 and
# the Standalone app (the resource script of cmake/Aax.cmake), the VST3 bundle's folder icon, and
# one zip that ships both with the licence and an install note. Nothing here runs in other builds.
#
# tools/windows/build-windows.sh cross-builds all of it on Debian.

set (QUENBY_WINDOWS_INSTALL_NOTE "${CMAKE_CURRENT_LIST_DIR}/../tools/windows/INSTALL.txt.in")

# Gives the VST3 and Standalone targets of `target` (the shared code of juce_add_plugin) their
# Windows resources, and adds the target <target>_WindowsZip.
function (quenby_configure_windows target)
    if (NOT WIN32)
        return()
    endif()

    set (generated "${CMAKE_CURRENT_BINARY_DIR}/windows_resources")
    set (ico_file "")
    quenby_find_icon_assembler (python "the Windows VST3 and app get no icons")

    if (python)
        set (ico_file "${generated}/quenby.ico")
        add_custom_command (OUTPUT "${ico_file}"
            COMMAND "${python}" "${QUENBY_ICO_SCRIPT}" "${ico_file}" ${QUENBY_ICON_IMAGES}
            DEPENDS "${QUENBY_ICO_SCRIPT}" ${QUENBY_ICON_IMAGES}
            COMMENT "Assembling quenby.ico from the icon art"
            VERBATIM)
        add_custom_target (${target}_WindowsIcon DEPENDS "${ico_file}")
    endif()

    # The VST3 library: JUCE 7.0.5 gives it no resources at all.
    if (TARGET ${target}_VST3)
        quenby_write_windows_rc ("${generated}/QuenbyVst3.rc" "${ico_file}" 0x2)
        target_sources (${target}_VST3 PRIVATE "${generated}/QuenbyVst3.rc")

        if (ico_file)
            add_dependencies (${target}_VST3 ${target}_WindowsIcon)
            set_source_files_properties ("${generated}/QuenbyVst3.rc" PROPERTIES OBJECT_DEPENDS "${ico_file}")

            # Explorer shows a VST3 bundle folder with its Plugin.ico through desktop.ini. JUCE's
            # own step for this also runs Windows' attrib, which a cross build does not have.
            get_target_property (bundle ${target}_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
            file (WRITE "${generated}/desktop.ini"
                "[.ShellClassInfo]\r\nIconResource=Plugin.ico,0\r\nIconFile=Plugin.ico\r\nIconIndex=0\r\n")
            add_custom_command (TARGET ${target}_VST3 POST_BUILD
                COMMAND "${CMAKE_COMMAND}" -E copy "${ico_file}" "${bundle}/Plugin.ico"
                COMMAND "${CMAKE_COMMAND}" -E copy "${generated}/desktop.ini" "${bundle}/desktop.ini"
                VERBATIM)
        endif()
    endif()

    # The app: ours replaces the resource script JUCE generates, which has no icons without ICON_BIG
    # and no version numbers of ours.
    if (TARGET ${target}_Standalone)
        get_target_property (sources ${target}_Standalone SOURCES)
        list (FILTER sources EXCLUDE REGEX "/resources\\.rc$")
        set_target_properties (${target}_Standalone PROPERTIES SOURCES "${sources}")
        quenby_write_windows_rc ("${generated}/QuenbyApp.rc" "${ico_file}" 0x1)
        target_sources (${target}_Standalone PRIVATE "${generated}/QuenbyApp.rc")

        if (ico_file)
            add_dependencies (${target}_Standalone ${target}_WindowsIcon)
            set_source_files_properties ("${generated}/QuenbyApp.rc" PROPERTIES OBJECT_DEPENDS "${ico_file}")
        endif()
    endif()

    if (TARGET ${target}_VST3 AND TARGET ${target}_Standalone)
        quenby_add_windows_zip (${target})
    endif()
endfunction()

# <target>_WindowsZip: Quenby-<version>-windows-x64.zip in the build folder, holding one folder
# with VST3/Quenby.vst3, Standalone/Quenby.exe, LICENSE.txt and INSTALL.txt. The zip is packed
# with sorted members and the source date for every time stamp, so that it is reproducible.
set (QUENBY_ZIP_SCRIPT "${PROJECT_SOURCE_DIR}/packaging/windows/make_zip.py")

function (quenby_add_windows_zip target)
    find_package (Python3 REQUIRED COMPONENTS Interpreter)
    set (name "${QUENBY_PRODUCT_NAME}-${PROJECT_VERSION}-windows-x64")
    set (staging "${CMAKE_CURRENT_BINARY_DIR}/windows_zip")
    set (zip "${CMAKE_BINARY_DIR}/${name}.zip")
    set (note "${CMAKE_CURRENT_BINARY_DIR}/windows_resources/INSTALL.txt")

    set (QUENBY_NOTE_PRODUCT "${QUENBY_PRODUCT_NAME}")
    set (QUENBY_NOTE_COMPANY "${QUENBY_COMPANY_NAME}")
    set (QUENBY_NOTE_VERSION "${PROJECT_VERSION}")
    set (QUENBY_NOTE_WEBSITE "${QUENBY_WEBSITE}")
    configure_file ("${QUENBY_WINDOWS_INSTALL_NOTE}" "${note}" @ONLY NEWLINE_STYLE CRLF)

    get_target_property (bundle ${target}_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
    set (bundle_name "${QUENBY_PRODUCT_NAME}.vst3")
    set (folder "${staging}/${name}")

    add_custom_command (OUTPUT "${zip}"
        COMMAND "${CMAKE_COMMAND}" -E rm -rf "${staging}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}/VST3" "${folder}/Standalone"
        COMMAND "${CMAKE_COMMAND}" -E copy_directory "${bundle}" "${folder}/VST3/${bundle_name}"
        COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:${target}_Standalone>" "${folder}/Standalone/"
        COMMAND "${CMAKE_COMMAND}" -E copy "${PROJECT_SOURCE_DIR}/LICENSE" "${folder}/LICENSE.txt"
        COMMAND "${CMAKE_COMMAND}" -E copy "${note}" "${folder}/INSTALL.txt"
        COMMAND "${CMAKE_COMMAND}" -E env "SOURCE_DATE_EPOCH=${QUENBY_SOURCE_DATE_EPOCH}"
            "${Python3_EXECUTABLE}" "${QUENBY_ZIP_SCRIPT}" "${zip}" "${folder}"
        DEPENDS ${target}_VST3 ${target}_Standalone "${note}" "${PROJECT_SOURCE_DIR}/LICENSE" "${QUENBY_ZIP_SCRIPT}"
        COMMENT "Packing ${name}.zip"
        VERBATIM)
    add_custom_target (${target}_WindowsZip DEPENDS "${zip}")
    set_target_properties (${target}_WindowsZip PROPERTIES QUENBY_ZIP_FILE "${zip}")
endfunction()
