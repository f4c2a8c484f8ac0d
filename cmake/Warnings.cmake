# The one place where the warning list lives. CI builds with warnings as errors.
# -Wnull-dereference stays off: GCC 12 reports false positives inside <streambuf> at -O2.
set(VORNACLE_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Wunused -Woverloaded-virtual -Wimplicit-fallthrough)

function(vornacle_warnings target)
  target_compile_options(${target} PRIVATE ${VORNACLE_WARNINGS})
endfunction()
