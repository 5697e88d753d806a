# SPDX-License-Identifier: MIT
"""tools/release/windows.sh: the Windows downloads it writes, what the zip holds,
and the installer's own identity, read back with pefile.

usage: release_test.py   (KESTRO_SOURCE: the source tree; KESTRO_SCR: the built Kestro.scr;
                          KESTRO_INSTALLER: the built installer; KESTRO_VERSION: the project's version)
"""
import os
import struct
import subprocess
import tempfile
import unittest
import zipfile

import pefile

RT_ICON = 3


def read(path):
    with open(path, "rb") as f:
        return f.read()


class WindowsRelease(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.source = os.environ["KESTRO_SOURCE"]
        cls.version = os.environ["KESTRO_VERSION"]
        cls.scr = read(os.environ["KESTRO_SCR"])
        cls.installer = read(os.environ["KESTRO_INSTALLER"])
        cls.dist = tempfile.TemporaryDirectory(prefix="kestro-dist-")
        subprocess.run([os.path.join(cls.source, "tools/release/windows.sh"), cls.dist.name], check=True,
                       stdout=subprocess.DEVNULL, timeout=600)

    @classmethod
    def tearDownClass(cls):
        cls.dist.cleanup()

    def test_writes_the_installer_and_the_zip(self):
        self.assertEqual(sorted(os.listdir(self.dist.name)),
                         [f"Kestro-{self.version}-setup.exe", f"Kestro-{self.version}-windows.zip"])
        self.assertEqual(read(os.path.join(self.dist.name, f"Kestro-{self.version}-setup.exe")), self.installer,
                         "the installer the Wine test installs")

    def test_zip_holds_the_built_program_and_two_windows_text_files(self):
        with zipfile.ZipFile(os.path.join(self.dist.name, f"Kestro-{self.version}-windows.zip")) as z:
            self.assertIsNone(z.testzip())
            self.assertEqual(z.namelist(), ["Kestro.scr", "README.txt", "LICENSE.txt"])
            self.assertEqual(z.read("Kestro.scr"), self.scr, "byte for byte the built Kestro.scr")
            readme, licence = z.read("README.txt"), z.read("LICENSE.txt")
        for name, text in (("README.txt", readme), ("LICENSE.txt", licence)):
            with self.subTest(name):
                self.assertEqual(text.count(b"\n"), text.count(b"\r\n"), "CRLF line ends only")
        self.assertEqual(licence, read(os.path.join(self.source, "LICENSE")).replace(b"\n", b"\r\n"))
        self.assertIn(b"MIT", licence)
        self.assertIn(f"Kestro {self.version}".encode(), readme)
        self.assertIn(b"Install", readme)

    def test_installer_is_64_bit_with_the_program_icon_and_a_version_resource(self):
        pe = pefile.PE(data=self.installer)
        self.assertEqual(pe.FILE_HEADER.Machine, pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"],
                         "the 64-bit stub: 64-bit Windows' own system folder and registry view")
        with open(os.path.join(self.source, "assets/kestro.ico"), "rb") as f:
            ico = f.read()
        size, offset = struct.unpack_from("<II", ico, 14)
        icons = [pe.get_data(lang.data.struct.OffsetToData, lang.data.struct.Size)
                 for t in pe.DIRECTORY_ENTRY_RESOURCE.entries if t.id == RT_ICON
                 for name in t.directory.entries for lang in name.directory.entries]
        self.assertEqual(icons, [ico[offset:offset + size]], "the program's icon, and no other")

        major, minor, patch = (int(n) for n in self.version.split("."))
        fixed = pe.VS_FIXEDFILEINFO[0]
        self.assertEqual((fixed.ProductVersionMS, fixed.ProductVersionLS), (major << 16 | minor, patch << 16))
        strings = {k.decode(): v.decode() for info in pe.FileInfo[0] for t in getattr(info, "StringTable", [])
                   for k, v in t.entries.items()}
        self.assertEqual({k: strings.get(k) for k in ("ProductName", "ProductVersion", "CompanyName")},
                         {"ProductName": "Kestro Screen Saver", "ProductVersion": self.version,
                          "CompanyName": "The Kestro Authors"})


if __name__ == "__main__":
    unittest.main(verbosity=2)
