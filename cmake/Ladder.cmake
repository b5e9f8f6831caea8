# The folders of src/ from the bottom up. A file may include the headers of its own folder and
# of the folders its ladder entry names, nothing above; each folder is one library that links
# the library of the folder below it (src/CMakeLists.txt). cmake/CheckIncludes.cmake holds the
# tree to it.
set(ORVALET_LAYERS rt db app cmd tlm link alert script ui console ui/qt main)

set(ORVALET_USES_rt "")
set(ORVALET_USES_db rt)
set(ORVALET_USES_app db rt)
set(ORVALET_USES_cmd app db rt)
set(ORVALET_USES_tlm cmd app db rt)
set(ORVALET_USES_link tlm cmd app db rt)
set(ORVALET_USES_alert link tlm cmd app db rt)
set(ORVALET_USES_script alert link tlm cmd app db rt)
set(ORVALET_USES_ui script alert link tlm cmd app db rt)
set(ORVALET_USES_console ui script alert link tlm cmd app db rt)
# The renderer knows the panel model and nothing else of the console.
set(ORVALET_USES_ui/qt rt)
set(ORVALET_USES_main console ui/qt ui script alert link tlm cmd app db rt)

# Below the renderer only Qt's event loop, timers and sockets are used.
set(ORVALET_QT_MODULES_BELOW_RENDERER QtCore QtNetwork)
# The console is wired in one place and driven by the programs, the harness and the tests.
set(ORVALET_CONSOLE_HEADER console/Console.h)
set(ORVALET_CONSOLE_INCLUDERS console/Console.cpp)
set(ORVALET_CONSOLE_INCLUDING_LAYERS main)
