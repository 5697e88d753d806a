# SPDX-License-Identifier: MIT
"""Kestro.scr's identity as Windows reads it, read back with pefile.

usage: identity_test.py   (KESTRO_SCR: the image; KESTRO_ASSETS: the assets folder;
                           KESTRO_VERSION: the project's version, such as 1.0.0)
"""
import os
import struct
import unittest
import xml.etree.ElementTree as ET

import pefile

RT_ICON, RT_STRING, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 6, 14, 16, 24
US_ENGLISH = 0x0409
TITLE = b"SCRNSAVE:Kestrix Screen Saver"

# Windows' own DLLs: the image must need nothing else (no compiler runtime beside it).
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "msimg32.dll", "winmm.dll", "msvcrt.dll",
               "advapi32.dll", "shell32.dll", "ole32.dll", "comctl32.dll"}

# The manifest's namespaces, as Windows' loader matches them.
ASM_V1, ASM_V3 = "urn:schemas-microsoft-com:asm.v1", "urn:schemas-microsoft-com:asm.v3"
COMPATIBILITY = "urn:schemas-microsoft-com:compatibility.v1"
SETTINGS_2005, SETTINGS_2016 = ("http://schemas.microsoft.com/SMI/2005/WindowsSettings",
                                "http://schemas.microsoft.com/SMI/2016/WindowsSettings")
SUPPORTED_OS = {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
                "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
                "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
                "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11"}


class Identity(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.path = os.environ["KESTRO_SCR"]
        cls.pe = pefile.PE(cls.path)
        with open(os.path.join(os.environ["KESTRO_ASSETS"], "kestro.ico"), "rb") as f:
            cls.ico = f.read()

    def resources(self, type_id):
        """{name id: [(language, bytes)]} of one resource type."""
        found = {}
        for t in self.pe.DIRECTORY_ENTRY_RESOURCE.entries:
            if t.id != type_id:
                continue
            for name in t.directory.entries:
                for lang in name.directory.entries:
                    s = lang.data.struct
                    found.setdefault(name.id, []).append((lang.id, self.pe.get_data(s.OffsetToData, s.Size)))
        return found

    def test_file_is_a_windows_gui_program_needing_only_system_dlls(self):
        self.assertEqual(os.path.basename(self.path), "Kestro.scr")
        self.assertEqual(self.pe.OPTIONAL_HEADER.Subsystem, pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"])
        imported = {e.dll.decode().lower() for e in self.pe.DIRECTORY_ENTRY_IMPORT}
        self.assertLessEqual(imported, SYSTEM_DLLS)
        self.assertTrue(self.pe.verify_checksum())

    def test_description_string_is_the_title_in_entry_7(self):
        entry = self.pe.OPTIONAL_HEADER.DATA_DIRECTORY[7]
        self.assertEqual(entry.Size, 30)
        self.assertEqual(self.pe.get_data(entry.VirtualAddress, entry.Size), TITLE + b"\0")
        self.assertEqual(len(TITLE), 29)

    def test_icon_group_1_holds_icon_30001_from_the_icon_asset(self):
        groups, icons = self.resources(RT_GROUP_ICON), self.resources(RT_ICON)
        self.assertEqual(list(groups), [1])
        self.assertEqual(list(icons), [30001])
        (lang, group), = groups[1]
        (icon_lang, image), = icons[30001]
        self.assertEqual((lang, icon_lang), (US_ENGLISH, US_ENGLISH))
        # The file's directory entry (width .. size), with the resource id in place of the file offset.
        size, offset = struct.unpack_from("<II", self.ico, 14)
        self.assertEqual(group, b"\0\0\1\0\1\0" + self.ico[6:18] + struct.pack("<H", 30001))
        self.assertEqual(image, self.ico[offset:offset + size])
        width, height, colours, _, planes, bits = struct.unpack_from("<BBBBHH", group, 6)
        self.assertEqual((width, height, colours, bits), (32, 32, 16, 4))
        dib_width, dib_height, _, dib_bits = struct.unpack_from("<iiHH", image, 4)
        self.assertEqual((dib_width, dib_height, dib_bits), (32, 64, 4))   # colour rows and mask rows

    def test_string_1_is_the_name_in_the_screen_saver_list(self):
        (lang, block), = self.resources(RT_STRING)[1]   # block 1 holds strings 0 to 15
        self.assertEqual(lang, US_ENGLISH)
        strings, at = [], 0
        while at < len(block):
            (n,) = struct.unpack_from("<H", block, at)
            strings.append(block[at + 2:at + 2 + 2 * n].decode("utf-16-le"))
            at += 2 + 2 * n
        self.assertEqual(strings[1], "Kestrix Screen Saver")
        self.assertEqual([s for i, s in enumerate(strings) if i != 1 and s], [])

    def test_version_resource(self):
        (lang, _), = self.resources(RT_VERSION)[1]
        self.assertEqual(lang, US_ENGLISH)
        # The project's version: 1.0.0 is 1.0.0.0 in the fixed part and "1.00" in the strings.
        major, minor, patch = (int(n) for n in os.environ["KESTRO_VERSION"].split("."))
        text = f"{major}.{minor:02d}"
        fixed = self.pe.VS_FIXEDFILEINFO[0]
        numbers = (major << 16 | minor, patch << 16)
        self.assertEqual((fixed.FileVersionMS, fixed.FileVersionLS), numbers)
        self.assertEqual((fixed.ProductVersionMS, fixed.ProductVersionLS), numbers)
        self.assertEqual((fixed.FileFlags, fixed.FileFlagsMask), (0, 0))
        self.assertEqual((fixed.FileOS, fixed.FileType, fixed.FileSubtype), (4, 1, 0))
        self.assertEqual((fixed.FileDateMS, fixed.FileDateLS), (0, 0))

        tables = [t for info in self.pe.FileInfo[0] for t in getattr(info, "StringTable", [])]
        self.assertEqual([t.LangID.upper() for t in tables], [b"040904B0"])
        strings = {k.decode(): v.decode() for k, v in tables[0].entries.items()}
        exact = {
            "Comments": "Kestro Screen Saver",
            "ProductName": "Screen Saver: Kestrova Screen Saver",
            "FileVersion": text,
            "ProductVersion": text,
            "InternalName": "Kestro",
            "OriginalFilename": "Kestro.scr",
        }
        for key, value in exact.items():
            with self.subTest(key):
                self.assertEqual(strings.get(key), value)
        self.assertIn("screen saver", strings.get("FileDescription", "").lower())
        for key in ("CompanyName", "LegalCopyright", "LegalTrademarks"):
            with self.subTest(key):
                self.assertTrue(strings.get(key))
        translations = [v.entry for info in self.pe.FileInfo[0] for v in getattr(info, "Var", [])]
        self.assertEqual(translations, [{b"Translation": "0x0409 0x04b0"}])

    def test_manifest_resource_1(self):
        """What Windows' loader reads before the program starts."""
        manifests = self.resources(RT_MANIFEST)
        self.assertEqual(list(manifests), [1], "one manifest, the one a program's loader reads")
        (_, data), = manifests[1]
        root = ET.fromstring(data)   # well-formed, or Windows refuses to start the program
        self.assertEqual((root.tag, root.get("manifestVersion")), (f"{{{ASM_V1}}}assembly", "1.0"))

        supported = [e.get("Id") for e in root.iterfind(f"{{{COMPATIBILITY}}}compatibility/"
                                                         f"{{{COMPATIBILITY}}}application/{{{COMPATIBILITY}}}supportedOS")]
        self.assertEqual(sorted(supported), sorted(SUPPORTED_OS), "Windows 7 to 11")

        settings = root.find(f"{{{ASM_V3}}}application/{{{ASM_V3}}}windowsSettings")
        self.assertIsNotNone(settings)
        self.assertEqual(settings.findtext(f"{{{SETTINGS_2005}}}dpiAware").strip().lower(), "true/pm",
                         "per monitor from Windows 8.1, the system's DPI before")
        self.assertEqual(settings.findtext(f"{{{SETTINGS_2016}}}dpiAwareness").split(",")[0].strip().lower(),
                         "permonitorv2")

        identities = [e.attrib for e in root.iterfind(f"{{{ASM_V1}}}dependency/{{{ASM_V1}}}dependentAssembly/"
                                                      f"{{{ASM_V1}}}assemblyIdentity")]
        self.assertEqual(identities, [{"type": "win32", "name": "Microsoft.Windows.Common-Controls",
                                       "version": "6.0.0.0", "processorArchitecture": "*",
                                       "publicKeyToken": "6595b64144ccf1df", "language": "*"}])


if __name__ == "__main__":
    unittest.main(verbosity=2)
