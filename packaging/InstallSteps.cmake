# Steps of `cmake --install` that plain install() rules cannot express. Included by the generated install
# scripts, so CMAKE_INSTALL_PREFIX is the prefix of this install and $ENV{DESTDIR} may stage it elsewhere.

# Makes link a symbolic link to target; style RELATIVE resolves inside a DESTDIR staging tree too,
# ABSOLUTE is for a package. The program finds its files next to its real path (/proc/self/exe), so a link
# on the PATH is enough.
function(varlo_install_command_link link target style)
    cmake_path(GET link PARENT_PATH link_dir)
    set(points_to "${target}")
    if(style STREQUAL "RELATIVE")
        file(RELATIVE_PATH points_to "${link_dir}" "${target}")
    endif()
    set(staged "$ENV{DESTDIR}${link}")
    message(STATUS "Installing: ${staged} -> ${points_to}")
    file(MAKE_DIRECTORY "$ENV{DESTDIR}${link_dir}")
    file(REMOVE "${staged}")
    file(CREATE_LINK "${points_to}" "${staged}" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")
    set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()

# Copies each example configuration or mapping file into the program's folder where no such file exists.
# An operator's file is never replaced, and the copies are not in the install manifest: they are the
# operator's data from now on. VarloXfer.ini holds passwords, so it is not readable by everyone.
function(varlo_install_first_config examples_dir files)
    set(dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    foreach(name IN LISTS files)
        if(EXISTS "${dir}/${name}" OR IS_SYMLINK "${dir}/${name}")
            message(STATUS "Kept: ${dir}/${name}")
            continue()
        endif()
        set(permissions OWNER_READ OWNER_WRITE GROUP_READ)
        if(NOT name STREQUAL "VarloXfer.ini")
            list(APPEND permissions WORLD_READ)
        endif()
        message(STATUS "Set up from the example: ${dir}/${name}")
        file(COPY "${examples_dir}/${name}" DESTINATION "${dir}" FILE_PERMISSIONS ${permissions})
    endforeach()
endfunction()

# Tells the desktop about the new entry, MIME type and icon. Only for a real install: a staged one
# (DESTDIR) is indexed where it finally lands. A missing tool is no failure.
function(varlo_refresh_desktop_caches share_dir)
    if(NOT "$ENV{DESTDIR}" STREQUAL "")
        return()
    endif()
    foreach(step "update-mime-database;${share_dir}/mime"
                 "update-desktop-database;-q;${share_dir}/applications"
                 "gtk-update-icon-cache;-q;-t;-f;${share_dir}/icons/hicolor")
        list(GET step 0 tool)
        find_program(tool_path ${tool} NO_CACHE)
        if(tool_path)
            execute_process(COMMAND ${step} RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
        endif()
        unset(tool_path)
    endforeach()
endfunction()

# Sets var to the folders above the given installed files (absolute, without DESTDIR) that do not exist
# yet, as they will be found under DESTDIR.
function(varlo_note_new_folders var)
    set(new "")
    foreach(path IN LISTS ARGN)
        cmake_path(GET path PARENT_PATH folder)
        while(NOT folder STREQUAL "/" AND NOT folder STREQUAL "")
            if(NOT EXISTS "$ENV{DESTDIR}${folder}")
                list(APPEND new "$ENV{DESTDIR}${folder}")
            endif()
            cmake_path(GET folder PARENT_PATH folder)
        endwhile()
    endforeach()
    list(REMOVE_DUPLICATES new)
    set(${var} "${new}" PARENT_SCOPE)
endfunction()

# Gives the folders noted by varlo_note_new_folders rwxr-xr-x, whatever umask they were made under.
function(varlo_open_new_folders)
    foreach(folder IN LISTS ARGN)
        if(IS_DIRECTORY "${folder}")
            file(CHMOD "${folder}" DIRECTORY_PERMISSIONS
                 OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
        endif()
    endforeach()
endfunction()
