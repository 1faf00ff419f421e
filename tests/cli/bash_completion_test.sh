#!/bin/bash
# The completion of ostrel-cli in a real bash: its function driven as readline drives it.
set -u
completion=$1
source "$completion" || exit 1
fail=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir -p "My Photos/sub dir" "Other"
touch "My Photos/a b.jpg" "My Photos/file.txt"

# expect WHAT EXPECTED-LINES... : COMPREPLY, sorted, one per line
expect() {
  local what=$1; shift
  local got want
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort)
  want=$(printf '%s\n' "$@" | sort)
  if [[ $got != "$want" ]]; then
    printf 'FAIL %s\n  got:  %q\n  want: %q\n' "$what" "$got" "$want"
    fail=1
  fi
}

complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _ostrel_cli
}

[[ $(complete -p ostrel-cli) == *"-o filenames"* ]] || { echo "FAIL not -o filenames"; fail=1; }

complete_words ostrel-cli up
expect "the commands" upper

complete_words ostrel-cli upper My
expect "a folder with a blank, ending in /" "My Photos/"

complete_words ostrel-cli upper 'My\ Photos/'
expect "folders inside an escaped folder" "My Photos/sub dir/"

complete_words ostrel-cli upper '"My Photos"/s'
expect "folders inside a quoted folder" "My Photos/sub dir/"

complete_words ostrel-cli upper 'My\ Photos/' ''
expect "names inside an escaped folder: its files" "a b.jpg" "file.txt"

complete_words ostrel-cli upper --folders 'My\ Photos' ''
expect "names inside it with --folders: its folders" "sub dir"

complete_words ostrel-cli renumber -p 1 -a 2 'My\ Photos' 'a\ '
expect "a name begun with an escaped blank" "a b.jpg"

complete_words ostrel-cli upper --nu
expect "options" --null

complete_words ostrel-cli renumber -p ''
expect "nothing for a value"

complete_words ostrel-cli history ''
expect "nothing for history"

if ((fail)); then exit 1; fi
echo "all completions as expected"
