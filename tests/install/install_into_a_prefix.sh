#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what lands where, that the manual pages in
# English and Japanese render without a warning, that the desktop entry and the AppStream metadata
# validate, and that both programs answer --version from there.
# Usage: install_into_a_prefix.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d /tmp/ostrel-install.XXXXXX)
warnings=$prefix.warnings
trap 'rm -rf "$prefix" "$warnings"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

id=io.github.ostrel.Ostrel
expected=(
  bin/ostrel bin/ostrel-cli
  share/applications/$id.desktop share/metainfo/$id.metainfo.xml
  share/icons/hicolor/scalable/apps/$id.svg
  share/man/man1/ostrel.1.gz share/man/man1/ostrel-cli.1.gz
  share/man/ja/man1/ostrel.1.gz share/man/ja/man1/ostrel-cli.1.gz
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

# Each page as man shows it (man-db picks the Japanese line breaking from the ja/ in the path), in
# each locale there is and at a narrow, a usual and a wide terminal: not a single troff warning.
if command -v man >/dev/null; then
  locales=$(locale -a 2>/dev/null | tr 'A-Z' 'a-z')
  for page in "$prefix"/share/man/man1/*.1.gz "$prefix"/share/man/ja/man1/*.1.gz; do
    heading=NAME
    [[ "$page" == */ja/man1/* ]] && heading=名前
    for lang in C.UTF-8 en_US.UTF-8 ja_JP.UTF-8; do
      grep -qx "$(echo "$lang" | tr 'A-Z' 'a-z' | sed 's/utf-8/utf8/')" <<<"$locales" || continue
      for width in 60 80 132; do
        text=$(LC_ALL=$lang MANWIDTH=$width timeout 20 man --warnings -E UTF-8 -l "$page" \
                 2>"$warnings") || { echo "man -l ${page#"$prefix"/} failed"; exit 1; }
        if [[ -s "$warnings" ]]; then
          echo "man -l ${page#"$prefix"/} ($lang, $width columns) warns:"
          cat "$warnings"
          exit 1
        fi
        grep -q "^$heading\$" <<<"$text" || { echo "${page#"$prefix"/} has no $heading"; exit 1; }
      done
    done
  done
else
  echo "man is not installed: the manual pages are not rendered"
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
