# The plug-ins, one row each (dy_add_plugin in cmake/plugin.cmake says what
# each field is). The build, the install rules, the packaging checks, the
# Octave build and suite, the gateway tests and the fuzz harnesses all read
# these rows; toolbox/build_plugins.m keeps a copy of them for hosts without
# CMake, which the test plugin_table holds against this file.
dy_add_plugin(dyfwd1 FOLDER forward1d LIBRARY dy_forward1d GATEWAY dyfwd1_gateway.cpp
              ENTRY100 "MATLAB 5.2 native" HELP toolbox/dyfwd1.m)
dy_add_plugin(dyfwd2 FOLDER forward2d LIBRARY dy_forward2d GATEWAY dyfwd2_gateway.cpp
              ENTRY100 "MATLAB R11 native" HELP toolbox/dyfwd2.m)
dy_add_plugin(dyinv2 FOLDER inverse2d LIBRARY dy_inverse2d GATEWAY dyinv2_gateway.cpp
              ENTRY100 "MATLAB R11 native" HELP toolbox/dyinv2.m)
dy_add_plugin(dyinv1 FOLDER inverse1d LIBRARY dy_inverse1d GATEWAY dyinv1_gateway.cpp
              ENTRY100 "MATLAB R11 native" HELP toolbox/dyinv1.m)
# The tile cascades: their own suites (tests/test_tiles.cpp,
# tests/octave/test_tiles.m, fuzz/fuzz_tiles.cpp).
dy_add_plugin(dytile2 SUITE own FOLDER tiles LIBRARY dy_tiles GATEWAY dytile2_gateway.cpp
              ENTRY100 "MATLAB R11 native" HELP toolbox/dytile2.m)
dy_add_plugin(dyitile2 SUITE own FOLDER tiles LIBRARY dy_tiles GATEWAY dyitile2_gateway.cpp
              ENTRY100 "MATLAB R11 native" HELP toolbox/dyitile2.m)
# The exact inverses: no literal sums to hold them against, and scales below
# 0 refused; their own suites (tests/test_gateway_exact.cpp,
# tests/octave/test_dyrec.m, fuzz/fuzz_exact.cpp).
dy_add_plugin(dyrec1 SUITE own FOLDER exact LIBRARY dy_exact GATEWAY dyrec1_gateway.cpp
              ENTRY100 "MATLAB R11 native" HELP toolbox/dyrec1.m)
dy_add_plugin(dyrec2 SUITE own FOLDER exact LIBRARY dy_exact GATEWAY dyrec2_gateway.cpp
              ENTRY100 "MATLAB R11 native" HELP toolbox/dyrec2.m)
# The compiled edge map of dyedges2: its own suite (tests/octave/test_edgemap.m,
# which holds it against dyedges2's M-file steps, and fuzz/fuzz_edges.cpp).
dy_add_plugin(dyedgemap2 SUITE own FOLDER maxima LIBRARY dy_maxima GATEWAY dyedgemap2_gateway.cpp
              ENTRY100 "MATLAB R11 native" HELP toolbox/dyedgemap2.m)
# The exact inverse cascade over a tile: the exact inverse's step on windows
# (tests/test_tiles.cpp, tests/octave/test_tiles.m, fuzz/fuzz_tiles.cpp).
dy_add_plugin(dyrectile2 SUITE own FOLDER tiles LIBRARY dy_tiles_exact GATEWAY dyrectile2_gateway.cpp
              ENTRY100 "MATLAB R11 native" HELP toolbox/dyrectile2.m)
