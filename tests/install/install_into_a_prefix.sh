#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what lands where, that the desktop entry
# and the AppStream metadata validate, and that both programs answer --version from there.
# Usage: install_into_a_prefix.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d /tmp/ostrel-install.XXXXXX)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

id=io.github.ostrel.Ostrel
expected=(
  bin/ostrel bin/ostrel-cli
  share/applications/$id.desktop share/metainfo/$id.metainfo.xml
  share/icons/hicolor/scalable/apps/$id.svg
  share/man/man1/ostrel.1.gz share/man/man1/ostrel-cli.1.gz
  share/bash-completion/completions/ostrel-cli
  share/doc/ostrel/copyright share/doc/ostrel/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
want=$(printf '%s\n' "${expected[@]}" | sort)
got=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
if [[ "$want" != "$got" ]]; then
  diff <(echo "$want") <(echo "$got") || true
  echo "installed files differ from the expected list"
  exit 1
fi

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$id.desktop"
else
  echo "[  SKIPPED ] desktop-file-validate is not installed"; exit 0
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null
fi
[[ "$("$prefix/bin/ostrel-cli" --version)" == "ostrel-cli "* ]] || { echo "ostrel-cli --version"; exit 1; }
[[ "$("$prefix/bin/ostrel" --version)" == "ostrel "* ]] || { echo "ostrel --version"; exit 1; }
echo "installed as expected"
