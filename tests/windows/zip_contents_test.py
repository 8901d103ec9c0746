# SPDX-License-Identifier: GPL-3.0-or-later
"""What the Windows zip holds, read without running it.

Usage: zip_contents_test.py ZIP EXE NM VERSION DATA_FILE...
ZIP is the zip a player gets; EXE the program before it was stripped for the
zip, whose symbols NM lists; VERSION the project's; the DATA_FILEs the names
of the game's data files. Checks, reporting every failure: the zip's
entries; oxtavel.exe's manifest among its resources (made for Windows 10 and
11, per-monitor DPI aware, long paths, the player's own rights), its ASLR,
high-entropy VA and DEP, its imports (Windows' own DLLs only) and its stack
guard (__stack_chk_fail linked in); the README's version; a licence text
under every heading of NOTICES.txt.
"""

import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import zipfile

TOP = "Oxtavel/"
# Beside the data files.
ENTRIES = {"oxtavel.exe", "README.txt", "NOTICES.txt", "LICENSE.txt", "Oxtavel.Font.LICENSE.txt"}
# DLLs that every Windows has; the C and C++ runtimes, winpthreads and libssp
# are linked in, so that none of theirs is to be shipped or found.
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "advapi32.dll", "gdi32.dll", "imm32.dll", "ole32.dll", "oleaut32.dll",
               "shell32.dll", "user32.dll", "version.dll", "winmm.dll", "setupapi.dll"}
HIGH_ENTROPY_VA, DYNAMIC_BASE, NX_COMPAT = 0x20, 0x40, 0x100
RT_MANIFEST = 24
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"  # also Windows 11's
ASM_V1, ASM_V3 = "urn:schemas-microsoft-com:asm.v1", "urn:schemas-microsoft-com:asm.v3"
COMPAT = "urn:schemas-microsoft-com:compatibility.v1"
SETTINGS_2005 = "http://schemas.microsoft.com/SMI/2005/WindowsSettings"
SETTINGS_2016 = "http://schemas.microsoft.com/SMI/2016/WindowsSettings"

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


class Pe:
    """The parts of a 64-bit PE image read here."""

    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE image")
        sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        optional = pe + 24
        if struct.unpack_from("<H", data, optional)[0] != 0x20B:
            raise ValueError("not a 64-bit (PE32+) image")
        self.dll_characteristics = struct.unpack_from("<H", data, optional + 70)[0]
        self.directories = [struct.unpack_from("<II", data, optional + 112 + 8 * i) for i in range(16)]
        table = optional + optional_size
        self.sections = [struct.unpack_from("<8sIIII", data, table + 40 * i) for i in range(sections)]

    def offset(self, rva):
        for _, size, address, raw_size, raw in self.sections:
            if address <= rva < address + max(size, raw_size):
                return raw + rva - address
        raise ValueError(f"RVA {rva:#x} in no section")

    def string(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def imports(self):
        rva = self.directories[1][0]
        names = []
        while rva:
            name = struct.unpack_from("<12xI", self.data, self.offset(rva))[0]
            if not name:
                break
            names.append(self.string(name))
            rva += 20
        return names

    def resources(self, type_id):
        """The data of every resource of that numeric type, as (name, bytes)."""
        if not self.directories[2][0]:
            return []
        base = self.offset(self.directories[2][0])

        def entries(at):
            named, ids = struct.unpack_from("<12xHH", self.data, base + at)
            for i in range(named + ids):
                yield struct.unpack_from("<II", self.data, base + at + 16 + 8 * i)

        found = []
        for kind, names in entries(0):
            if kind != type_id or not names & 0x80000000:
                continue
            for name, languages in entries(names & 0x7FFFFFFF):
                for _, leaf in entries(languages & 0x7FFFFFFF):
                    rva, size = struct.unpack_from("<II", self.data, base + leaf)
                    start = self.offset(rva)
                    found.append((name, self.data[start:start + size]))
        return found


def check_manifest(pe):
    manifests = pe.resources(RT_MANIFEST)
    if not check([name for name, _ in manifests] == [1], f"manifests {[n for n, _ in manifests]}, not one of id 1"):
        return
    root = ET.fromstring(manifests[0][1])
    check(root.tag == f"{{{ASM_V1}}}assembly", f"the manifest's root is {root.tag}")
    supported = [e.get("Id") for e in root.iter(f"{{{COMPAT}}}supportedOS")]
    check(supported == [WINDOWS_10], f"supportedOS {supported}, not Windows 10 and 11's")
    settings = {e.tag: (e.text or "").strip() for e in root.iter() if e.tag.startswith("{http://schemas.microsoft")}
    want = {f"{{{SETTINGS_2016}}}dpiAwareness": "PerMonitorV2", f"{{{SETTINGS_2005}}}dpiAware": "true/pm",
            f"{{{SETTINGS_2016}}}longPathAware": "true"}
    check(settings == want, f"the manifest's settings are {settings}, not {want}")
    levels = [e.get("level") for e in root.iter(f"{{{ASM_V3}}}requestedExecutionLevel")]
    check(levels == ["asInvoker"], f"requested execution levels {levels}, not asInvoker")


def check_program(exe_bytes, unstripped, nm):
    pe = Pe(exe_bytes)
    flags = pe.dll_characteristics
    for bit, name in ((HIGH_ENTROPY_VA, "high-entropy VA"), (DYNAMIC_BASE, "ASLR"), (NX_COMPAT, "DEP")):
        check(flags & bit, f"oxtavel.exe without {name} (DllCharacteristics {flags:#06x})")
    foreign = [d for d in pe.imports() if d.lower() not in SYSTEM_DLLS]
    check(not foreign, f"oxtavel.exe imports DLLs that Windows does not have: {foreign}")
    check_manifest(pe)
    symbols = subprocess.run([nm, unstripped], check=True, capture_output=True, text=True).stdout.split()
    check("__stack_chk_fail" in symbols, "no __stack_chk_fail linked in: the stack is not guarded")


def check_notices(text):
    """Headings stand between two rules of 72 dashes (platform/windows/notices.cmake);
    each is followed by text."""
    parts = re.split(r"^-{72}$", text, flags=re.M)
    # parts: preface, then heading, body, heading, body, ...
    check(len(parts) >= 3 and len(parts) % 2 == 1, f"NOTICES.txt's rules do not pair: {len(parts)} parts")
    for heading, body in zip(parts[1::2], parts[2::2]):
        check(len(body.strip()) > 200, f"NOTICES.txt: no licence text under {' '.join(heading.split())[:70]!r}")
    check("GCC RUNTIME LIBRARY EXCEPTION" in text and "No Weakening of GCC Copyleft" in text,
          "NOTICES.txt lacks the text of the GCC Runtime Library Exception")


def main(argv):
    if len(argv) < 6:
        sys.exit(__doc__.strip())
    zip_path, unstripped, nm, version = argv[1:5]
    entries = ENTRIES | set(argv[5:])
    with zipfile.ZipFile(zip_path) as z:
        names = z.namelist()
        files = {n[len(TOP):] for n in names if n.startswith(TOP) and not n.endswith("/")}
        check(all(n.startswith(TOP) for n in names), f"entries outside {TOP}: {names}")
        check(files == entries, f"the zip's files: {sorted(files ^ entries)} differ from what it should hold")
        read = {n: z.read(TOP + n) for n in files & entries}
    if "oxtavel.exe" in read:
        check_program(read["oxtavel.exe"], unstripped, nm)
    if "README.txt" in read:
        readme = read["README.txt"].decode("utf-8")
        check(readme.startswith(f"Oxtavel {version} for Windows\n"), f"README.txt begins {readme[:40]!r}")
        check("@" not in readme, "README.txt has a value left unfilled")
    if "NOTICES.txt" in read:
        check_notices(read["NOTICES.txt"].decode("utf-8"))
    for failure in failures:
        print(f"zip_contents_test: {failure}", file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main(sys.argv)
