% dywave: undecimated dyadic wavelet transform (quadratic spline filters of Mallat and Zhong)
% Version 1.0.0 03-Jan-2027
%
% One scale, compiled plug-ins
%   dyfwd1      - one forward scale of a signal: [LOWPASS, DETAIL]
%   dyinv1      - one inverse scale of a signal, the published inverse of dyfwd1
%   dyrec1      - one inverse scale of a signal, exact at every sample
%   dyfwd2      - one forward scale of a matrix: [LOWPASS, HOR_DETAIL, VER_DETAIL]
%   dyinv2      - one inverse scale of a matrix, the published inverse of dyfwd2
%   dyrec2      - one inverse scale of a matrix, exact at every sample
%   dyfwd3      - one forward scale of a 3-D array: [LOWPASS, DETAIL1, DETAIL2, DETAIL3]
%   dyrec3      - one inverse scale of a 3-D array, exact at every element
%
% Several scales, M-files over the plug-ins
%   dycascade1  - forward cascade of a signal over the scales 0 .. J-1
%   dyicascade1 - inverse of dycascade1: 'exact' (default), 'published' or 'lsq'
%   dycascade2  - forward cascade of a matrix over the scales 0 .. J-1
%   dyicascade2 - inverse of dycascade2: 'exact' (default), 'published' or 'lsq'
%   dycascade3  - forward cascade of a 3-D array (a volume) over the scales 0 .. J-1
%   dyicascade3 - exact inverse of dycascade3
%
% Denoising, M-files over the cascades
%   dydenoise1  - translation-invariant denoising of a signal
%   dydenoise2  - translation-invariant denoising of an image
%   dydenoise3  - translation-invariant denoising of a volume (neighbours and parent in 3-D)
%
% Tiles and files
%   dycascade2nc - forward cascade of images in files into NetCDF, strip by strip, on workers
%   dytile2      - forward cascade over one tile, from the window it depends on (plug-in)
%   dyitile2     - published inverse cascade over one tile (plug-in)
%   dyrectile2   - exact inverse cascade over one tile (plug-in)
%
% Multiscale edges, M-files over the cascades
%   dyedges2      - edge map of an image: maxima found at a coarse scale, followed to the fine
%   dyedgemap2    - the edge map of dyedges2 in one compiled call (plug-in; call dyedges2)
%   dyshrink      - the bivariate shrinkage of one detail plane, compiled, for dydenoise1 and dydenoise2 (plug-in; call those)
%   dylipschitz1  - singularities of a signal and their Lipschitz exponents
%   dymaxima1     - modulus maxima representation of a signal
%   dyfrommaxima1 - signal rebuilt from its modulus maxima
%   dymaxima2     - modulus maxima representation of an image
%   dyfrommaxima2 - image rebuilt from its modulus maxima
%
% Demonstration and building
%   dyedgesdemo   - edges at three scales, their exponents and the photo rebuilt, in one PNG
%   dydemo        - cascade of an image and of a signal, error table and PNG figures
%   build_plugins - compile the plug-ins with this host's mex (project folder only)
%
% Threads
%   dythreads     - the number of threads the compiled calls may use (DY_NUM_THREADS)
%
% Every output has the size of its input; nothing is subsampled. HOR_DETAIL
% is the difference along the rows (the second index), VER_DETAIL along the
% columns (the first index). The cascades take images and signals as IMREAD
% and AUDIOREAD return them (uint8, uint16, int16, logical, single, double;
% colour channel by channel; columns as well as rows). Type "help dyfwd2"
% and so on for each function: its examples run as printed, and their
% assert lines are what they claim.
