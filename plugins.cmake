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
