#!/usr/bin/env python3
"""Tests of the qmbasic editor support with the editors' own engines.

Each reader (vim, a GtkSourceView 4 or 5 buffer, the TextMate engine of VS Code) gives one
letter per character for what it highlighted there. The commands it marks (keywords, the
"?" shorthand, REM words and "'" markers) must be as many as qmcnv's "Number of
Command(s)" for every text: the public listings of the corpus, their Korean versions made
with qmcnv -e (Johab), the examples, every keyword word, and a text of edge cases. Chosen
places must be of the expected kind. vim must also read each Korean code as qmcnv takes it
and write an unchanged file back byte for byte.

    editor_test.py vim|gtksourceview-4|gtksourceview-5|textmate --source DIR --build DIR
    editor_test.py install --source DIR --build DIR   (the files where cmake --install puts them)
    editor_test.py vscode --extension DIR --source DIR --build DIR --modules DIR
        (an installed VS Code extension: DIR holds the folder qmbasic/ and its .vsix)
"""

import argparse
import json
import os
import random
import re
import shutil
import subprocess
import sys
import zipfile
from pathlib import Path
from xml.etree import ElementTree

# Letters of the readers: K keyword, S "?", R REM word, M "'" marker, C comment text,
# Q string, N number, L line number, I name, O operator, E past the end mark, . other.
RUNS = "KR"  # one command per run of these (two never stand side by side)
SINGLE = "SM"  # one command per character ("??" is two)

HERE = Path(__file__).resolve().parent

# (file, line, text on it, its occurrence on the line, the letters expected under it)
PLACES = [
    ("edges.bas", 1, "10", 1, "LL"),
    ("edges.bas", 1, "REM", 1, "RRR"),
    ("edges.bas", 1, '인쇄 in', 1, "CCCCC"),
    ("edges.bas", 1, 'PRINT "x"', 1, "CCCCCCCCC"),
    ("edges.bas", 2, '인쇄 "', 1, "KK.Q"),
    ("edges.bas", 2, '"인쇄 PRINT"', 1, "QQQQQQQQQQ"),
    ("edges.bas", 2, "인쇄기록", 1, "IIII"),
    ("edges.bas", 2, "만약끝", 1, "KKK"),
    ("edges.bas", 2, "= 1", 1, "O.N"),
    ("edges.bas", 3, "?A", 1, "SI"),
    ("edges.bas", 3, "??", 1, "SS"),
    ("edges.bas", 3, "PRINT?", 1, "KKKKKS"),
    ("edges.bas", 4, "1PRINT", 1, "NKKKKK"),
    ("edges.bas", 4, "1.5E3", 1, "NNNII"),
    ("edges.bas", 4, "PRINT#1", 1, "IIIIIII"),
    ("edges.bas", 4, "$PRINT", 1, ".KKKKK"),
    ("edges.bas", 4, "REMARK", 1, "IIIIII"),
    ("edges.bas", 4, "A1PRINT", 1, "IIIIIII"),
    ("edges.bas", 4, "Print pRiNt", 1, "KKKKK.KKKKK"),
    ("edges.bas", 5, "' PRINT", 1, "MCCCCCC"),
    ("edges.bas", 6, "주의 주의", 1, "RRCCC"),
    ("edges.bas", 7, "이름$", 1, "III"),
    ("edges.bas", 7, "글$(", 1, "KKO"),
    ("edges.bas", 7, "A$", 1, "II"),
    ("edges.bas", 7, "INKEY$", 1, "KKKKKK"),
    ("edges.bas", 7, "로그10(", 1, "KKKKO"),
    ("edges.bas", 8, "' and 'more", 1, "MCCCCCCCCCC"),
    ("edges.bas", 9, "만약끝만약", 1, "IIIII"),
    ("edges.bas", 9, "인쇄A", 1, "III"),
    ("edges.bas", 9, "인쇄: 인쇄", 1, "KKO.KK"),
    ("edges.bas", 11, "PRINT", 1, "EEEEE"),
    # A literal left open ends at its line's end (qmcnv refuses the file).
    ("unclosed.bas", 1, '"open', 1, "QQQQQ"),
    ("unclosed.bas", 2, "PRINT 1", 1, "KKKKK.N"),
    ("grades-utf8.bas", 1, "주의 학생", 1, "RRCCC"),
    ("grades-utf8.bas", 3, "5", 1, "N"),
    ("grades-utf8.bas", 12, '인쇄 "*** 학생', 1, "KK.QQQQQQQ"),
    ("grades-utf8.bas", 13, '? "작성일: "; 날짜$', 1, "S.QQQQQQQO.KKK"),
    ("grades-utf8.bas", 16, "이름$(번); 탭(12)", 1, "IIIOIOO.KONNO"),
    ("grades-utf8.bas", 28, "490", 1, "LLL"),
    ("grades-utf8.bas", 28, "' 점수에", 1, "MCCCC"),
    ("grades-utf8.bas", 31, "미\" 아니면 인쇄", 1, "QQ.KKK.KK"),
]


def qmcnvcount(qmcnv, path):
    """qmcnv's number of commands for the file, or None when it does not convert it."""
    run = subprocess.run([qmcnv, "-c", str(path), "/dev/null"], capture_output=True,
                         env=dict(os.environ, LC_ALL="C"))
    m = re.search(rb"Number of Command\(s\)\s*:\s*(\d+)", run.stderr)
    return int(m.group(1)) if run.returncode == 0 and m else None


def countkinds(lines):
    n = 0
    for line in lines:
        n += sum(1 for i, k in enumerate(line) if k in RUNS and (i == 0 or line[i - 1] != k))
        n += sum(1 for k in line if k in SINGLE)
    return n


# A byte-order mark is no character of the text, to qmcnv or to an editor.
CODECS = {"utf-8": "utf-8-sig", "johab": "johab", "cp949": "cp949"}
EDITORGEN = None  # set by main: the build's editorgen, which applies qmcnv's own rule


def decoded(path):
    """The file's text, read in the code qmcnv takes it for."""
    run = subprocess.run([EDITORGEN, "--detect", str(path)], capture_output=True, text=True,
                         check=True)
    return path.read_bytes().decode(CODECS[run.stdout.split()[0]])


class Texts:
    """The texts of the test, each with qmcnv's count."""

    def __init__(self, args, work):
        self.work = work
        self.qmcnv = str(Path(args.build) / "qmcnv")
        source = Path(args.source)
        corpus = sorted((source / "tests/corpus/basic-games").glob("*.bas"))
        # CI keeps the shared listings beside the clone; those not in the repository count too.
        shared = source.parent / "shared/corpus"
        known = {p.read_bytes() for p in corpus}
        extra = [p for p in sorted(shared.rglob("*.bas")) if p.read_bytes() not in known]
        self.english = corpus + extra
        self.korean = self.koreanversions(self.english)
        self.examples = sorted((source / "examples").glob("*.bas"))
        words = work / "words.bas"
        subprocess.run([EDITORGEN, "--words", str(words)], check=True)
        bom = work / "bom.bas"
        bom.write_bytes(b"\xef\xbb\xbf" + (HERE / "edges.bas").read_bytes())
        self.special = [HERE / "edges.bas", words, bom]
        # Shown, not counted: a text qmcnv refuses.
        self.refusedtexts = [HERE / "unclosed.bas"]
        self.counts = {}
        for p in self.all():
            self.counts[p] = qmcnvcount(self.qmcnv, p)
        for p in self.examples + self.special:
            if self.counts[p] is None:
                sys.exit(f"qmcnv does not convert {p}")
        for p in self.refusedtexts:
            if self.counts[p] is not None:
                sys.exit(f"qmcnv converts {p}, which it should refuse")
        # A listing qmcnv refuses (its own faults) gives no count to compare with.
        self.refused = [p for p in self.english if self.counts[p] is None]

    def koreanversions(self, listings):
        out = self.work / "korean"
        out.mkdir(exist_ok=True)
        made = []
        for p in listings:
            target = out / p.name
            run = subprocess.run([self.qmcnv, "-e", str(p), str(target)], capture_output=True,
                                 env=dict(os.environ, LC_ALL="C"))
            if run.returncode == 0:
                made.append(target)
        return made

    def add(self, path):
        """One more text qmcnv must convert."""
        self.special.append(path)
        self.counts[path] = qmcnvcount(self.qmcnv, path)
        if self.counts[path] is None:
            sys.exit(f"qmcnv does not convert {path}")

    def all(self):
        return self.english + self.korean + self.examples + self.special + self.refusedtexts

    def counted(self):
        return [p for p in self.all() if self.counts[p] is not None]


def utf8copies(texts, work):
    """UTF-8 copies of the texts for the readers that take text, not bytes."""
    out = work / "utf8"
    out.mkdir(exist_ok=True)
    copies = {}
    for i, p in enumerate(texts):
        copy = out / f"{i:03d}-{p.name}"
        copy.write_text(decoded(p), encoding="utf-8", newline="")
        copies[p] = copy
    return copies


def readkinds(path, header=0):
    lines = path.read_text(encoding="utf-8").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return lines[:header], lines[header:]


def checkplaces(kinds, byname, failures):
    for name, line, snippet, occurrence, expected in PLACES:
        path = byname[name]
        text = decoded(path).replace("\r\n", "\n").split("\n")[line - 1]
        at = -1
        for _ in range(occurrence):
            at = text.find(snippet, at + 1)
        if at < 0:
            failures.append(f"{name}:{line}: no {snippet!r} in the test text")
            continue
        got = kinds[path][line - 1][at : at + len(snippet)]
        if got != expected:
            failures.append(f"{name}:{line}: {snippet!r} is {got!r}, expected {expected!r}")


def checkcounts(texts, kinds, failures):
    for p in texts.counted():
        got = countkinds(kinds[p])
        if got != texts.counts[p]:
            failures.append(f"{p}: {got} commands marked, qmcnv counts {texts.counts[p]}")


def detectiontexts(work, source):
    """Texts for each branch of qmcnv's detection rule, and random ones near its edges."""
    out = work / "detect"
    out.mkdir(exist_ok=True)
    utf8 = (source / "examples/grades-utf8.bas").read_text(encoding="utf-8")
    cut = utf8.encode("utf-8")
    at = cut.index("학생".encode("utf-8")) + 1
    made = {
        "cp949.bas": utf8.encode("cp949"),
        "bom-ascii.bas": b"\xef\xbb\xbf10 PRINT 1\r\n",
        "ascii.bas": b"10 PRINT 1\r\n",
        "broken-utf8.bas": cut[:at] + cut[at + 1 :],
        "lead-at-end.bas": utf8.encode("johab") + b"\x88",
        "after-end-mark.bas": b"10 PRINT 1\r\n\x1a" + utf8.encode("cp949"),
    }
    rng = random.Random(17)
    syllables = [chr(c) for c in range(0xAC00, 0xD7A4)]
    common = [c for c in syllables if len(c.encode("euc_kr", "ignore")) == 2]
    for i in range(240):
        pool = common if i % 3 else syllables
        words = ["".join(rng.choice(pool) for _ in range(rng.randint(1, 4)))
                 for _ in range(rng.randint(1, 12))]
        text = "10 인쇄 " + " ".join(words) + "\r\n"
        data = text.encode(("johab", "cp949", "utf-8")[i % 3])
        data = bytearray(data)
        for _ in range(rng.choice((0, 0, 1, 3))):  # a few bytes changed anywhere
            data[rng.randrange(len(data))] = rng.randrange(0x80, 0x100)
        made[f"random-{i:03d}.bas"] = bytes(data)
    paths = []
    for name, data in made.items():
        (out / name).write_bytes(data)
        paths.append(out / name)
    return paths


def runvimkinds(runtime, call, work, timeout, syntax=True):
    """Runs vim in batch mode on the editor support in RUNTIME with vimkinds.vim, calling CALL."""
    highlight = ["-c", "filetype plugin on", "-c", "syntax on"] if syntax else []
    return subprocess.run(
        ["vim", "-Nu", "NONE", "-i", "NONE", "-es", "--cmd", "set encoding=utf-8 noswapfile",
         "--cmd", f"set runtimepath^={runtime}", *highlight, "-S", str(HERE / "vimkinds.vim"),
         "-c", f"call {call}", "-c", "qall!"],
        capture_output=True, timeout=timeout, env=dict(os.environ, HOME=str(work)))


def checkdetection(args, runtime, work, paths, failures):
    """vim's reading rule gives qmcnv's verdict on every text."""
    listfile, outfile = work / "detect-list.txt", work / "detect-vim.txt"
    listfile.write_text("".join(f"{p}\n" for p in paths), encoding="utf-8")
    runvimkinds(runtime, f"g:QmbasicEncodings('{listfile}', '{outfile}')", work, 300,
                syntax=False)
    vim = outfile.read_text().split("\n") if outfile.exists() else []
    run = subprocess.run([EDITORGEN, "--detect"] + [str(p) for p in paths],
                         capture_output=True, text=True, check=True)
    qmcnv = [line.rsplit(" ", 1)[0] for line in run.stdout.splitlines()]
    verdicts = set()
    for i, p in enumerate(paths):
        got = vim[i] if i < len(vim) else None
        verdicts.add(qmcnv[i].split()[0])
        if got != qmcnv[i]:
            failures.append(f"{p.name}: vim reads it as {got!r}, qmcnv takes it for {qmcnv[i]!r}")
    # The texts must reach every branch, or they prove little.
    for v in ("utf-8", "johab", "cp949", "broken-utf-8"):
        if v not in verdicts:
            failures.append(f"no detection text is taken for {v}")


def runvim(args, texts, work, failures):
    runtime = Path(args.build) / "editors/vim"
    detection = detectiontexts(work, Path(args.source))
    checkdetection(args, runtime, work, detection, failures)
    cp949 = detection[0]
    texts.add(cp949)
    cases = {p: p for p in texts.all()}
    # Write-back cases: the Johab and UTF-8 examples, a Korean listing, and a file that ends
    # in a Ctrl-Z mark with no line end before it.
    endmark = work / "endmark.bas"
    endmark.write_bytes(decoded(HERE / "edges.bas").encode("johab").rstrip(b"\r\n\x1a")
                        + b"\x1a")
    # Longer than any file qmcnv reads: vim's own reading stands.
    toolong = work / "too-long.bas"
    johab = (Path(args.source) / "examples/grades.bas").read_bytes()
    toolong.write_bytes(johab * (100_000 // len(johab) + 1))
    cases[toolong] = toolong
    writeback = [p for p in texts.examples
                 if p.name in ("grades.bas", "grades-utf8.bas", "grades-cp949.bas")]
    writeback += texts.korean[:1] + [endmark, cp949]
    cases[endmark] = endmark
    listfile = work / "vim-list.txt"
    entries = []
    for i, p in enumerate(cases):
        copy = work / f"vim-copy-{i:03d}.bas" if p in writeback else ""
        entries.append(f"{p}\t{work}/vim-kinds-{i:03d}.txt\t{copy}")
    listfile.write_text("".join(e + "\n" for e in entries), encoding="utf-8")
    run = runvimkinds(runtime, f"g:QmbasicKinds('{listfile}')", work, 600)
    if run.returncode != 0:
        failures.append(f"vim ended with {run.returncode}: {run.stdout[-2000:]!r}")
        return {}
    kinds, meta = {}, {}
    for i, p in enumerate(cases):
        header, kinds[p] = readkinds(work / f"vim-kinds-{i:03d}.txt", 3)
        meta[p] = tuple(header)
        if p in writeback:
            copy = work / f"vim-copy-{i:03d}.bas"
            if copy.read_bytes() != p.read_bytes():
                failures.append(f"{p}: vim does not write it back byte for byte")
    expect = {p: ("qmbasic", "johab") for p in texts.korean}
    for p in texts.examples:
        code = "utf-8" if "utf8" in p.name else "cp949" if "cp949" in p.name else "johab"
        expect[p] = ("qmbasic", code)
    expect[HERE / "edges.bas"] = ("qmbasic", "utf-8")
    expect[cp949] = ("qmbasic", "cp949")
    for p, (filetype, encoding) in expect.items():
        if meta[p][:2] != (filetype, encoding):
            failures.append(f"{p}: vim reads it as {meta[p][:2]}, expected {(filetype, encoding)}")
    if meta[toolong][1] in ("johab", "cp949"):
        failures.append(f"{toolong.name}: longer than qmcnv reads, yet read as {meta[toolong][1]}")
    # English listings stay vim's own BASIC.
    for p in texts.english[:3]:
        if meta[p][0] == "qmbasic":
            failures.append(f"{p}: an English listing is taken for qmbasic")
    return kinds


def runtextreader(command, texts, work, failures):
    """Runs a reader that takes UTF-8 copies of the texts, each followed by its kinds file."""
    copies = utf8copies(texts.all(), work)
    for copy in copies.values():
        command += [str(copy), str(copy) + ".kinds"]
    run = subprocess.run(command, capture_output=True, timeout=600)
    if run.returncode != 0:
        failures.append(f"{Path(command[1]).name} ended with {run.returncode}: "
                        f"{run.stderr[-2000:]!r}")
        return {}
    if b"WARNING" in run.stderr or b"CRITICAL" in run.stderr:
        failures.append(f"{Path(command[1]).name} complains: {run.stderr[-2000:]!r}")
    return {p: readkinds(Path(str(c) + ".kinds"))[1] for p, c in copies.items()}


def rungtksourceview(args, version, texts, work, failures):
    langdir = Path(args.build) / "editors/gtksourceview"
    schema = Path(f"/usr/share/gtksourceview-{version}/language-specs/language2.rng")
    run = subprocess.run(["xmllint", "--noout", "--relaxng", str(schema),
                          str(langdir / "qmbasic.lang")], capture_output=True)
    if run.returncode != 0:
        failures.append(f"qmbasic.lang does not validate against {schema}: {run.stderr!r}")
    command = ["/usr/bin/python3", str(HERE / "gtksourcekinds.py"), version, str(langdir)]
    return runtextreader(command, texts, work, failures)


def runtextmate(args, texts, work, failures, grammar=None):
    grammar = grammar or Path(args.build) / "editors/textmate/qmbasic.tmLanguage.json"
    command = ["node", str(HERE / "textmatekinds.js"), args.modules, str(grammar)]
    return runtextreader(command, texts, work, failures)


INSTALLED = {
    "usr/share/vim/vimfiles/syntax/qmbasic.vim": "vim/syntax/qmbasic.vim",
    "usr/share/vim/vimfiles/ftdetect/qmbasic.vim": "vim/ftdetect/qmbasic.vim",
    "usr/share/vim/vimfiles/ftplugin/qmbasic.vim": "vim/ftplugin/qmbasic.vim",
    "usr/share/vim/vimfiles/autoload/qmbasic.vim": "vim/autoload/qmbasic.vim",
    "usr/share/gtksourceview-4/language-specs/qmbasic.lang": "gtksourceview/qmbasic.lang",
    "usr/share/gtksourceview-5/language-specs/qmbasic.lang": "gtksourceview/qmbasic.lang",
    "usr/share/qm/vscode/qmbasic/qmbasic.tmLanguage.json": "textmate/qmbasic.tmLanguage.json",
    "usr/share/qm/vscode/qmbasic/package.json": "vscode/package.json",
    "usr/share/qm/vscode/qmbasic/language-configuration.json": "vscode/language-configuration.json",
}


def readjson(path, failures):
    try:
        return json.loads(path.read_text(encoding="utf-8"))
    except (OSError, ValueError) as e:
        failures.append(f"{path}: not valid JSON: {e}")
        return None


def checkvscode(extensions, failures):
    """The extension folder: a manifest naming the language configuration and the grammar it
    holds, a configuration with the dialect's comment mark, brackets and quotes, and a .vsix
    whose extension/ is the folder and whose manifest names the same extension. Returns the
    grammar the manifest names, or None."""
    folder = extensions / "qmbasic"
    manifest = readjson(folder / "package.json", failures)
    if manifest is None:
        return None
    for key in ("name", "publisher", "version"):
        if not isinstance(manifest.get(key), str) or not manifest[key]:
            failures.append(f"package.json has no {key}")
    if not re.fullmatch(r"\d+\.\d+\.\d+", str(manifest.get("version"))):
        failures.append(f"package.json's version {manifest.get('version')!r} is not x.y.z")
    if "vscode" not in manifest.get("engines", {}):
        failures.append("package.json names no vscode engine")
    contributes = manifest.get("contributes", {})
    languages = contributes.get("languages", [])
    grammars = contributes.get("grammars", [])
    if [l.get("id") for l in languages] != ["qmbasic"] or len(grammars) != 1:
        failures.append(f"package.json contributes {languages!r} and {grammars!r}")
        return None
    configuration = folder / languages[0].get("configuration", "")
    grammar = folder / grammars[0].get("path", "")
    if grammars[0].get("language") != "qmbasic":
        failures.append("the grammar is not the language's")
    if ".bas" not in languages[0].get("extensions", []):
        failures.append("the language does not take .bas files")
    for path in (configuration, grammar):
        if not path.is_file() or path.parent != folder:
            failures.append(f"package.json names {path.name}, not in the extension's folder")
            return None
    config = readjson(configuration, failures)
    rules = readjson(grammar, failures)
    if config is None or rules is None:
        return None
    if rules.get("scopeName") != grammars[0].get("scopeName"):
        failures.append(f"the grammar's scope {rules.get('scopeName')!r} is not the manifest's")
    if config.get("comments", {}).get("lineComment") != "'":
        failures.append(f"the line comment is {config.get('comments')!r}, not qmcnv's '")
    if ["(", ")"] not in config.get("brackets", []):
        failures.append("the brackets are not ( )")
    pairs = {(p.get("open"), p.get("close")) for p in config.get("autoClosingPairs", [])}
    if not {("(", ")"), ('"', '"')} <= pairs:
        failures.append(f"auto-closing pairs {sorted(pairs)} lack ( ) or the quotes")
    vsix = extensions / f"{manifest['name']}-{manifest['version']}.vsix"
    if not vsix.is_file():
        failures.append(f"no {vsix.name} beside the folder")
        return grammar
    with zipfile.ZipFile(vsix) as z:
        names = {n for n in z.namelist() if not n.endswith("/")}
        packed = {n[len("extension/"):] for n in names if n.startswith("extension/")}
        here = {p.name for p in folder.iterdir()}
        if packed != here:
            failures.append(f"{vsix.name} holds {sorted(packed)}, the folder {sorted(here)}")
        for n in packed & here:
            if z.read("extension/" + n) != (folder / n).read_bytes():
                failures.append(f"{vsix.name}'s {n} is not the folder's")
        if not {"[Content_Types].xml", "extension.vsixmanifest"} <= names:
            failures.append(f"{vsix.name} lacks its content types or manifest: {sorted(names)}")
            return grammar
        ns = {"v": "http://schemas.microsoft.com/developer/vsx-schema/2011"}
        identity = ElementTree.fromstring(z.read("extension.vsixmanifest")).find(
            "v:Metadata/v:Identity", ns)
        want = {"Id": manifest["name"], "Version": manifest["version"],
                "Publisher": manifest["publisher"]}
        got = {k: identity.get(k) for k in want} if identity is not None else None
        if got != want:
            failures.append(f"{vsix.name}'s manifest says {got}, package.json {want}")
    return grammar


def checkinstall(args, work, failures):
    """cmake --install puts the files where Debian's editors look, and vim finds them there."""
    root = work / "root"
    run = subprocess.run(["cmake", "--install", args.build, "--prefix", "/usr"],
                         capture_output=True, env=dict(os.environ, DESTDIR=str(root)))
    if run.returncode != 0:
        failures.append(f"cmake --install failed: {run.stderr[-2000:]!r}")
        return
    for installed, built in INSTALLED.items():
        path = root / installed
        if not path.is_file():
            failures.append(f"/{installed} is not installed")
        elif path.read_bytes() != (Path(args.build) / "editors" / built).read_bytes():
            failures.append(f"/{installed} is not the built {built}")
    example = Path(args.source) / "examples/grades.bas"
    listfile = work / "vim-list.txt"
    listfile.write_text(f"{example}\t{work}/kinds.txt\t\n", encoding="utf-8")
    runvimkinds(f"{root}/usr/share/vim/vimfiles", f"g:QmbasicKinds('{listfile}')", work, 120)
    kinds = work / "kinds.txt"
    header = readkinds(kinds, 3)[0] if kinds.exists() else []
    if header[:2] != ["qmbasic", "johab"]:
        failures.append(f"vim with the installed files reads {example.name} as {header[:2]}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("reader", choices=["vim", "gtksourceview-4", "gtksourceview-5",
                                           "textmate", "install", "vscode"])
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--modules", help="node_modules holding vscode-textmate")
    parser.add_argument("--extension", help="the folder holding the VS Code extension")
    parser.add_argument("--work", help="where the test writes (default: under the build)")
    args = parser.parse_args()
    for name in ("source", "build", "modules", "extension", "work"):
        if getattr(args, name):
            setattr(args, name, str(Path(getattr(args, name)).resolve()))
    global EDITORGEN
    EDITORGEN = str(Path(args.build) / "tools/editorgen/editorgen")
    work = Path(args.work or Path(args.build) / "editor-tests" / args.reader)
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)

    failures = []
    if args.reader == "install":
        checkinstall(args, work, failures)
        for f in failures:
            print("FAIL", f)
        print(f"install: {len(INSTALLED)} files, {len(failures)} failures")
        return 1 if failures else 0
    texts = Texts(args, work)
    if args.reader == "vim":
        kinds = runvim(args, texts, work, failures)
    elif args.reader == "textmate":
        kinds = runtextmate(args, texts, work, failures)
    elif args.reader == "vscode":
        grammar = checkvscode(Path(args.extension), failures)
        kinds = runtextmate(args, texts, work, failures, grammar) if grammar else {}
    else:
        kinds = rungtksourceview(args, args.reader[-1], texts, work, failures)
    if kinds:
        checkcounts(texts, kinds, failures)
        byname = {p.name: p for p in texts.examples + texts.special + texts.refusedtexts}
        checkplaces(kinds, byname, failures)
    counted = texts.counted()
    print(f"{args.reader}: {len(counted)} texts ({len(texts.english)} listings, "
          f"{len(texts.refused)} of them refused by qmcnv, {len(texts.korean)} Korean versions, "
          f"{len(texts.examples)} examples, {len(texts.special)} test texts), "
          f"{sum(texts.counts[p] for p in counted)} commands, {len(failures)} failures")
    for f in failures[:50]:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
