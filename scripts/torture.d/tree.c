// The torture test's file tree helper: makes a trial's files from a list, with contents that a seed
// fixes (so a trial can be made again byte for byte), and lists a tree with each item's type,
// inode, size and SHA-256, in a stable order that awk can compare.
//
//   tree fill ROOT < LIST     LIST lines: "f SIZE SEED MTIME PATH" or "d 0 0 MTIME PATH"
//   tree snap ROOT [SKIP...]  one line per item under ROOT: TYPE INODE SIZE SHA256 PATH (tabs);
//                             items whose path starts with one of SKIP are left out
//   tree shutdown MOUNT       a power cut of the ext4 volume at MOUNT, for a machine without
//                             xfs_io: what is not in its log yet is lost, and it takes no more I/O
//
// Written in C rather than with find and sha256sum: a trial lists its trees several times, and
// one process per listing keeps a trial well under a second.
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

static void die(const char* what, const char* path) {
  fprintf(stderr, "tree: %s %s: %s\n", what, path, strerror(errno));
  exit(2);
}

// ---- SHA-256 (FIPS 180-4), small and self-contained --------------------------------------------

typedef struct {
  uint32_t h[8];
  uint64_t length;
  unsigned char block[64];
  size_t used;
} Sha256;

static const uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

#define ROR(x, n) (((x) >> (n)) | ((x) << (32 - (n))))

static void sha_block(Sha256* s, const unsigned char* p) {
  uint32_t w[64];
  for (int i = 0; i < 16; ++i)
    w[i] = (uint32_t)p[4 * i] << 24 | (uint32_t)p[4 * i + 1] << 16 | (uint32_t)p[4 * i + 2] << 8 |
           p[4 * i + 3];
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = ROR(w[i - 15], 7) ^ ROR(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = ROR(w[i - 2], 17) ^ ROR(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = s->h[0], b = s->h[1], c = s->h[2], d = s->h[3];
  uint32_t e = s->h[4], f = s->h[5], g = s->h[6], h = s->h[7];
  for (int i = 0; i < 64; ++i) {
    const uint32_t t1 =
        h + (ROR(e, 6) ^ ROR(e, 11) ^ ROR(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
    const uint32_t t2 = (ROR(a, 2) ^ ROR(a, 13) ^ ROR(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    h = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
  }
  s->h[0] += a, s->h[1] += b, s->h[2] += c, s->h[3] += d;
  s->h[4] += e, s->h[5] += f, s->h[6] += g, s->h[7] += h;
}

static void sha_init(Sha256* s) {
  static const uint32_t start[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                    0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  memcpy(s->h, start, sizeof start);
  s->length = 0;
  s->used = 0;
}

static void sha_add(Sha256* s, const unsigned char* p, size_t n) {
  s->length += n;
  while (n > 0) {
    size_t take = 64 - s->used;
    if (take > n) take = n;
    memcpy(s->block + s->used, p, take);
    s->used += take, p += take, n -= take;
    if (s->used == 64) {
      sha_block(s, s->block);
      s->used = 0;
    }
  }
}

static void sha_hex(Sha256* s, char out[65]) {
  const uint64_t bits = s->length * 8;
  const unsigned char one = 0x80, zero = 0;
  sha_add(s, &one, 1);
  while (s->used != 56) sha_add(s, &zero, 1);
  unsigned char tail[8];
  for (int i = 0; i < 8; ++i) tail[i] = (unsigned char)(bits >> (56 - 8 * i));
  sha_add(s, tail, 8);
  for (int i = 0; i < 8; ++i) sprintf(out + 8 * i, "%08x", s->h[i]);
}

// ---- fill ---------------------------------------------------------------------------------------

// xorshift64*: contents differ from file to file and from byte to byte, so a copy cut short, a
// block of zeros left by a power cut or two files swapped never pass for the original.
static uint64_t next_random(uint64_t* state) {
  *state ^= *state >> 12;
  *state ^= *state << 25;
  *state ^= *state >> 27;
  return *state * 0x2545f4914f6cdd1dULL;
}

static void write_file(const char* path, long long size, unsigned long long seed) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) die("create", path);
  uint64_t state = seed * 0x9e3779b97f4a7c15ULL + 0x632be59bd9b4e019ULL;
  if (state == 0) state = 1;
  unsigned char buffer[65536];
  while (size > 0) {
    const size_t n = size < (long long)sizeof buffer ? (size_t)size : sizeof buffer;
    for (size_t i = 0; i < n; i += 8) {
      const uint64_t r = next_random(&state);
      for (size_t j = 0; j < 8 && i + j < n; ++j) buffer[i + j] = (unsigned char)(r >> (8 * j));
    }
    if (write(fd, buffer, n) != (ssize_t)n) die("write", path);
    size -= (long long)n;
  }
  if (close(fd) != 0) die("close", path);
}

static int fill(const char* root) {
  if (chdir(root) != 0) die("chdir", root);
  char line[8192];
  // Folders get their times after everything inside them is made: making an item changes them.
  struct {
    char* path;
    long long mtime;
  } folders[4096];
  size_t folderCount = 0;
  while (fgets(line, sizeof line, stdin)) {
    line[strcspn(line, "\n")] = '\0';
    char type;
    long long size, mtime;
    unsigned long long seed;
    int used = 0;
    if (sscanf(line, "%c %lld %llu %lld %n", &type, &size, &seed, &mtime, &used) != 4) continue;
    const char* path = line + used;
    if (type == 'd') {
      if (mkdir(path, 0755) != 0) die("mkdir", path);
      if (folderCount < sizeof folders / sizeof folders[0])
        folders[folderCount].path = strdup(path), folders[folderCount++].mtime = mtime;
      continue;
    }
    write_file(path, size, seed);
    const struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
    if (utimensat(AT_FDCWD, path, times, 0) != 0) die("utimensat", path);
  }
  while (folderCount-- > 0) {
    const struct timespec times[2] = {{folders[folderCount].mtime, 0},
                                      {folders[folderCount].mtime, 0}};
    (void)utimensat(AT_FDCWD, folders[folderCount].path, times, 0);
    free(folders[folderCount].path);
  }
  return 0;
}

// ---- snap ---------------------------------------------------------------------------------------

typedef struct {
  char** items;
  size_t count, capacity;
} Lines;

static void add_line(Lines* lines, char* text) {
  if (lines->count == lines->capacity) {
    lines->capacity = lines->capacity ? 2 * lines->capacity : 256;
    lines->items = realloc(lines->items, lines->capacity * sizeof *lines->items);
    if (!lines->items) die("realloc", "");
  }
  lines->items[lines->count++] = text;
}

static int skipped(const char* relative, char** skip, int skipCount) {
  for (int i = 0; i < skipCount; ++i) {
    const size_t n = strlen(skip[i]);
    if (strncmp(relative, skip[i], n) == 0 && (relative[n] == '\0' || relative[n] == '/')) return 1;
  }
  return 0;
}

static void hash_file(int dirFd, const char* name, const char* shown, char out[65]) {
  const int fd = openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    // A name that the folder lists but that cannot be opened (fusefat after a cut, a broken
    // entry left by a power cut) is itself a finding: it is listed with no contents.
    snprintf(out, 65, "unreadable-%s", strerror(errno));
    for (char* p = out; *p; ++p)
      if (*p == ' ' || *p == '\t') *p = '_';
    (void)shown;
    return;
  }
  Sha256 s;
  sha_init(&s);
  unsigned char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) {
      snprintf(out, 65, "unreadable-%s", strerror(errno));
      for (char* p = out; *p; ++p)
        if (*p == ' ' || *p == '\t') *p = '_';
      close(fd);
      return;
    }
    if (n == 0) break;
    sha_add(&s, buffer, (size_t)n);
  }
  close(fd);
  sha_hex(&s, out);
}

static void walk(int dirFd, const char* prefix, char** skip, int skipCount, Lines* lines) {
  DIR* dir = fdopendir(dirFd);
  if (!dir) die("fdopendir", prefix);
  const struct dirent* entry;
  while ((entry = readdir(dir)) != NULL) {
    if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
    char relative[8192];
    snprintf(relative, sizeof relative, "%s%s%s", prefix, *prefix ? "/" : "", entry->d_name);
    if (skipped(relative, skip, skipCount)) continue;
    struct stat st;
    if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      char* text;
      if (asprintf(&text, "?\t0\t0\tunstatable-%d\t%s", errno, relative) < 0) die("asprintf", "");
      add_line(lines, text);
      continue;
    }
    char hash[65] = "-";
    char type = '?';
    if (S_ISREG(st.st_mode)) {
      type = 'f';
      hash_file(dirfd(dir), entry->d_name, relative, hash);
    } else if (S_ISDIR(st.st_mode)) {
      type = 'd';
    } else if (S_ISLNK(st.st_mode)) {
      type = 'l';
    }
    char* text;
    if (asprintf(&text, "%c\t%llu\t%lld\t%s\t%s", type, (unsigned long long)st.st_ino,
                 type == 'd' ? 0LL : (long long)st.st_size, hash, relative) < 0)
      die("asprintf", "");
    add_line(lines, text);
    if (type == 'd') {
      const int child = openat(dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
      if (child < 0) {
        if (asprintf(&text, "?\t0\t0\tunopenable-%d\t%s/", errno, relative) < 0)
          die("asprintf", "");
        add_line(lines, text);
        continue;
      }
      walk(child, relative, skip, skipCount, lines);
    }
  }
  closedir(dir);
}

static int by_path(const void* a, const void* b) {
  const char* x = strrchr(*(char* const*)a, '\t') + 1;
  const char* y = strrchr(*(char* const*)b, '\t') + 1;
  return strcmp(x, y);
}

static int snap(const char* root, char** skip, int skipCount) {
  const int fd = open(root, O_RDONLY | O_DIRECTORY);
  if (fd < 0) die("open", root);
  Lines lines = {0};
  walk(fd, "", skip, skipCount, &lines);
  qsort(lines.items, lines.count, sizeof *lines.items, by_path);
  for (size_t i = 0; i < lines.count; ++i) puts(lines.items[i]);
  return 0;
}

// ---- shutdown -----------------------------------------------------------------------------------

static int shutdown_volume(const char* mount) {
  const int fd = open(mount, O_RDONLY | O_DIRECTORY);
  if (fd < 0) die("open", mount);
  unsigned int flags = 0x2;  // the log is not flushed: a power cut, not a clean stop
  if (ioctl(fd, _IOR('X', 125, unsigned int), &flags) != 0) die("shutdown", mount);
  close(fd);
  return 0;
}

int main(int argc, char** argv) {
  if (argc >= 3 && strcmp(argv[1], "fill") == 0) return fill(argv[2]);
  if (argc >= 3 && strcmp(argv[1], "snap") == 0) return snap(argv[2], argv + 3, argc - 3);
  if (argc == 3 && strcmp(argv[1], "shutdown") == 0) return shutdown_volume(argv[2]);
  fprintf(stderr,
          "usage: tree fill ROOT < LIST | tree snap ROOT [SKIP...] | tree shutdown MOUNT\n");
  return 2;
}
