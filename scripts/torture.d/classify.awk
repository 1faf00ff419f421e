# Compares a trial's tree after the undo with its tree before the batch (both "tree snap"
# listings: TYPE INODE SIZE SHA256 PATH, tab-separated) and prints the verdict on its first line,
# "exact", "harmless" or "lost", then one line per difference.
#
#   awk -v inodes=1 -v fixture=fx -f classify.awk BEFORE AFTER
#
# inodes=1 where the volume's inode numbers mean something (ext4): an original item must then
# still be the very same item, not a copy of it. fixture is the folder the batch worked in; any
# change beside it is a loss whatever it is.
BEGIN { FS = "\t" }

FNR == NR {
  btype[$5] = $1; binode[$5] = $2; bsha[$5] = $4
  border[++bn] = $5
  if ($1 == "f") bcount[$4]++
  next
}

{
  atype[$5] = $1; ainode[$5] = $2; asha[$5] = $4
  aorder[++an] = $5
  if ($1 == "f") { acount[$4]++; afile[$4] = afile[$4] (afile[$4] == "" ? "" : ", ") $5 }
  if ($1 == "d") { adirByInode[$2] = $5; adirByLower[tolower($5)] = $5 }
}

function inside(path) { return path == fixture || index(path, fixture "/") == 1 }
function lose(text) { lost[++lostCount] = text }
function differ(text) { diffs[++diffCount] = text }

END {
  for (i = 1; i <= bn; ++i) {
    p = border[i]
    if (!inside(p)) {
      if (!(p in atype)) lose("beside the folder, gone: " p)
      else if (atype[p] != btype[p] || asha[p] != bsha[p]) lose("beside the folder, changed: " p)
      continue
    }
    if (!(p in atype)) {
      if (btype[p] == "f") {
        # Whether its contents are still somewhere is told below, once for every copy of them.
        if (acount[bsha[p]] > 0) differ("not under its name: " p " (its contents are at " afile[bsha[p]] ")")
      } else if (btype[p] == "d") {
        if (inodes && (binode[p] in adirByInode)) differ("folder not under its name: " p " (it is " adirByInode[binode[p]] ")")
        else if (tolower(p) in adirByLower) differ("folder not under its name: " p " (" adirByLower[tolower(p)] " is there)")
        else lose("folder gone: " p)
      } else {
        lose("gone: " p " (" btype[p] ")")
      }
      continue
    }
    if (atype[p] != btype[p]) { lose("now a " atype[p] ", was a " btype[p] ": " p); continue }
    if (btype[p] == "f" && asha[p] != bsha[p]) {
      lose("contents changed: " p (asha[p] ~ /^unreadable/ ? " (" asha[p] ")" : ""))
      continue
    }
    if (inodes && ainode[p] != binode[p]) differ("same contents, another inode: " p)
  }
  # Every original file's contents must still exist as often as they did: two files of the same
  # contents are two files, and one of them gone is a loss.
  for (sha in bcount) {
    if (acount[sha] + 0 >= bcount[sha]) continue
    names = ""
    for (i = 1; i <= bn; ++i)
      if (btype[border[i]] == "f" && bsha[border[i]] == sha) names = names (names == "" ? "" : ", ") border[i]
    lose("contents gone (" bcount[sha] " before, " (acount[sha] + 0) " now): " names)
  }
  for (i = 1; i <= an; ++i) {
    q = aorder[i]
    if (q in btype) continue
    if (!inside(q)) lose("beside the folder, new: " q)
    else differ("new: " q (atype[q] == "f" ? "" : " (" atype[q] ")"))
  }
  print(lostCount ? "lost" : diffCount ? "harmless" : "exact")
  for (i = 1; i <= lostCount; ++i) print "  lost: " lost[i]
  for (i = 1; i <= diffCount; ++i) print "  diff: " diffs[i]
}
