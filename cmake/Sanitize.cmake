# AddressSanitizer and UndefinedBehaviorSanitizer build: -DVERDAXIS_SANITIZE=ON. The flags go on
# verdaxis_core as usage requirements, so the game, every test and every tool that links the
# game's code is instrumented and linked against the sanitizer runtimes.
option(VERDAXIS_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(VERDAXIS_SANITIZE)
    # No recovery: the first finding ends the process, so a test cannot pass over one.
    # -O1 -g1 (line tables) instead of the build type's -O2 -g: the reports keep their file and
    # line, and the instrumented build, which CI makes from scratch on every run, compiles in
    # about half the time.
    target_compile_options(verdaxis_core PUBLIC
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -O1 -g1)
    # GCC's may-be-uninitialized analysis misreads the instrumented code (here inside
    # libstdc++'s <regex>); the normal build keeps the warning.
    target_compile_options(verdaxis_core PUBLIC -Wno-maybe-uninitialized)
    target_link_options(verdaxis_core PUBLIC -fsanitize=address,undefined)

    # The runtime options, suppressions included, are compiled into every program that links
    # the game's code: ctest, the test listing at build time and the game that tests start
    # as a child process all get them without anyone setting the environment. Variables like
    # ASAN_OPTIONS still add to them when set.
    set(VERDAXIS_SANITIZER_DIR ${CMAKE_CURRENT_LIST_DIR}/sanitize)
    configure_file(${VERDAXIS_SANITIZER_DIR}/SanitizerOptions.cpp.in
                   ${CMAKE_BINARY_DIR}/generated/SanitizerOptions.cpp @ONLY)
    target_sources(verdaxis_core INTERFACE ${CMAKE_BINARY_DIR}/generated/SanitizerOptions.cpp)
    # Its dlclose must be in each program's dynamic symbol table to take the place of the C
    # library's for the shared libraries loaded at run time.
    target_link_options(verdaxis_core INTERFACE -Wl,--export-dynamic-symbol=dlclose)
endif()
