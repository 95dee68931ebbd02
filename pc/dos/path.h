#pragma once
// Drive C: and its current directory over a host directory tree.
//
// The root of C: is a host directory (QMCFG_DOS_ROOT, default /). DOS paths take an optional
// drive "C:" (any other drive does not exist), separators "\" or "/", and "." and "..";
// paths without a leading separator are relative to the current directory. ".." never
// climbs above the root. DOS names are case-insensitive and Linux names are not: each
// component that exists on the host is matched exactly, or else case-insensitively, and
// names that do not exist yet keep the spelling they were given (so "qm.cfg" is created as
// qm.cfg, and "QM.CFG" opens an existing qm.cfg). The current directory is reported with the
// host's spelling of each name, not upper-cased, since that is the name the host knows.
//
// DOS names are in Johab, the code page of the environment; host names are UTF-8. Each name is
// converted on the way across: C:\게임 is the host directory <root>/게임, shown as its Johab
// bytes. A DOS path is split a character at a time, so a Johab second byte of 5Ch is no
// separator. Hangul that a host name holds decomposed (conjoining jamo) is composed first, and
// such a DOS name leads back to that host name. A host name that is not UTF-8, holds a
// character Johab lacks, a backslash or a control byte (DEL included) has no DOS form: a
// current directory below it cannot be reported (as one too long for DOS).
#include <cstddef>
#include <cstdint>
#include <string>

// Makes `host_dir` the root of C: and sets the current directory from the host working
// directory when that lies inside the root, else to C:\. False when `host_dir` is not a
// directory; nothing changes then.
bool dos_set_root(const char* host_dir);
// Where the last dos_set_root found the host working directory: inside the root, outside it
// (the current directory is then C:\), or gone (deleted, or unreadable).
enum class HostCwd : uint8_t { inside, outside, missing };
HostCwd dos_host_cwd();
// That working directory's host path, for messages ("/a/b (deleted)" when it is gone).
const std::string& dos_host_cwd_path();
// dos_set_root with QMCFG_DOS_ROOT, or / when it is unset or empty. When the variable names
// no directory, / is used and the result is false.
bool dos_root_from_env();
// The host directory behind C:\ ("/" or an absolute path without a trailing slash).
std::string dos_root();

// Host path of a DOS path. Returns 0, or kDosErrPathNotFound for another drive, an empty
// path or a ".." above the root.
uint16_t dos_resolve(const char* dos_path, std::string* host_path);

// The current directory as the C library's getcwd gives it: "C:\" followed by the path,
// e.g. "C:\" or "C:\QM\HELP", in Johab. False when it does not fit in `size` bytes with its
// NUL, or a name in it has no DOS form; the buffer is then left as it was.
bool dos_getcwd(char* buf, size_t size);
// INT 21h function 47h: the current directory of `drive` (0 = default, 3 = C:) without the
// drive and leading backslash, into a 64-byte buffer. kDosErrInvalidDrive for another
// drive; kDosErrPathNotFound when the host path is too long for DOS's 64 bytes or a name in it
// has no DOS form.
uint16_t dos_curdir(uint8_t drive, char* buf64);
// Changes the current directory. 0, or kDosErrPathNotFound when it names no directory.
uint16_t dos_chdir(const char* dos_path);
