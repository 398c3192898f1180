% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function check_rows(ctx, names, table)
%CHECK_ROWS  Every plug-in of the table in plugins.tsv (ctx.plugins) is
%   among NAMES, the plug-ins that the suite's table TABLE has rows for.
  for name = ctx.plugins
    check_true(any(strcmp(names, name{1})), '%s has no rows in %s', name{1}, table);
  end
end
