%DYEDGEMAP2  The compiled core of DYEDGES2 (a plug-in; call DYEDGES2 instead).
%   [E, NOISE, THRESHOLDS] = DYEDGEMAP2(X, MISSING, SCALES, GAINS, SETTINGS)
%
%   Runs the whole edge map of DYEDGES2 in one call: the cascade of X with
%   its mirror ahead, the noise estimate, the maxima of every scale, the
%   hysteresis at the coarsest, the chains followed down and the composed
%   map. DYEDGES2 calls it when only E is asked for; with the struct S it
%   takes the M-file route, which gives the same E.
%
%   Inputs
%     X          M-by-N real double matrix, finite (DYEDGES2 fills NaN first).
%     MISSING    [] or M-by-N, nonzero where E is to be cleared.
%     SCALES     increasing whole scales j, 0 .. 30; M, N >= 2*2^j for the last.
%     GAINS      noise gain of the aligned planes of scale j at GAINS(j+1).
%     SETTINGS   [LOW HIGH FOLLOW MINSTRENGTH NOISELEVEL RADIUS ANGLETOLERANCE
%                MINLENGTH OUTPUTINDEX]: the options of DYEDGES2, NOISELEVEL
%                negative to estimate it, OUTPUTINDEX 0-based into SCALES.
%
%   Outputs
%     E           M-by-N double, 1 on the edges and 0 elsewhere.
%     NOISE       the noise level used.
%     THRESHOLDS  [LOW HIGH] modulus thresholds at the detection scale.
%
%   Refusals, each with an identifier: dyedgemap2:badInputCount and
%   :badOutputCount (other than five inputs, more than three outputs),
%   :badInput (an X that is not a finite real full double matrix, a MISSING
%   of another size, GAINS or SETTINGS out of their ranges), :badScale
%   (SCALES not increasing whole numbers 0 .. 30), :scaleTooLarge (fewer
%   than 2*2^j rows or columns for the last scale j) and :outOfMemory.
%   The work runs in the IEEE default floating-point mode whatever mode the
%   caller has set, and the caller's mode is back after every call.
%
%   Example
%     X = double(peaks(64) > 1);
%     E = dyedges2(X);          % through dyedgemap2 where it is built
%     [E2, S] = dyedges2(X);    % the M-file steps, which S needs
%     assert(isequal(E, E2) && any(E(:)))
%
%   See also DYEDGES2.
