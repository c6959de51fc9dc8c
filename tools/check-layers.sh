#!/usr/bin/env bash
# Fails when a file includes from a layer above its own. The layers, from
# the bottom: core, platform, printlist, printing, then app and cli side by
# side (neither includes the other). Tests of a layer may include their
# helpers (support/) and the layers up to their own.
set -euo pipefail
cd "$(dirname "$0")/.."
rank() {
    case "$1" in
    core) echo 0 ;;
    platform) echo 1 ;;
    printlist) echo 2 ;;
    printing) echo 3 ;;
    app | cli) echo 4 ;;
    *) echo "" ;;
    esac
}
failed=0
while IFS= read -r file; do
    layer=$(echo "$file" | cut -d/ -f2)
    own=$(rank "$layer")
    [ -n "$own" ] || continue
    while IFS= read -r included; do
        other=$(rank "$included")
        [ -n "$other" ] || continue
        if [ "$other" -gt "$own" ] || { [ "$other" -eq 4 ] && [ "$included" != "$layer" ]; }; then
            echo "$file includes from $included/, a layer above $layer/"
            failed=1
        fi
    done < <(sed -n 's|^#include "\([a-z]*\)/.*|\1|p' "$file" | sort -u)
done < <(git ls-files -- 'src/*/*.cpp' 'src/*/*.h' 'tests/*/*.cpp' 'tests/*/*.h')
if [ "$failed" -ne 0 ]; then
    exit 1
fi
echo "layers: every include goes down"
