#!/usr/bin/env python3
"""Reads the application manifest back from a built Windows program and checks
what Windows takes from it:  check-manifest.py PROGRAM.exe

Windows reads the manifest only from resource type RT_MANIFEST, id 1, and
ignores an element whose namespace is wrong as if it were not there, so the
elements are looked up by their full names."""
import sys
import xml.etree.ElementTree as ET

import pefile

RT_MANIFEST = 24
CREATEPROCESS_MANIFEST_RESOURCE_ID = 1
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPAT = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"

failures = []


def check(condition, what):
    print(("ok: " if condition else "FAIL: ") + what)
    if not condition:
        failures.append(what)


def manifests(path):
    """The RT_MANIFEST resources as (id, bytes)."""
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories(
        directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    found = []
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return found
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id != RT_MANIFEST:
            continue
        for name in kind.directory.entries:
            for language in name.directory.entries:
                entry = language.data.struct
                found.append((name.id, pe.get_data(entry.OffsetToData, entry.Size)))
    return found


def main(path):
    found = manifests(path)
    check([resource_id for resource_id, _ in found] == [CREATEPROCESS_MANIFEST_RESOURCE_ID],
          f"one manifest, resource id 1 (found ids {[i for i, _ in found]})")
    if not found:
        return
    root = ET.fromstring(found[0][1])
    check(root.tag == ASM_V1 + "assembly" and root.get("manifestVersion") == "1.0",
          "an asm.v1 assembly, manifest version 1.0")

    controls = [identity for identity in root.iterfind(
        f"{ASM_V1}dependency/{ASM_V1}dependentAssembly/{ASM_V1}assemblyIdentity")
        if identity.get("name") == "Microsoft.Windows.Common-Controls"]
    check(len(controls) == 1 and controls[0].get("version") == "6.0.0.0"
          and controls[0].get("publicKeyToken") == "6595b64144ccf1df"
          and controls[0].get("processorArchitecture") in ("*", "amd64")
          and controls[0].get("type") == "win32",
          "depends on the common controls 6.0.0.0")

    supported = [os.get("Id") for os in root.iterfind(
        f"{COMPAT}compatibility/{COMPAT}application/{COMPAT}supportedOS")]
    check(WINDOWS_10_AND_11 in supported, f"supports Windows 10 and 11 (ids {supported})")

    settings = root.find(f"{ASM_V3}application/{ASM_V3}windowsSettings")
    awareness = None if settings is None else settings.find(SETTINGS_2016 + "dpiAwareness")
    check(awareness is not None and awareness.text.strip() == "PerMonitorV2",
          "per-monitor v2 DPI awareness, as Qt asks for it")
    check(not [e for e in root.iter() if e.tag.endswith("}activeCodePage")],
          "no active code page: the system's ANSI code page stays")

    levels = [e.get("level") for e in root.iter(ASM_V3 + "requestedExecutionLevel")]
    check(levels == ["asInvoker"], f"runs with the user's rights (levels {levels})")


if __name__ == "__main__":
    main(sys.argv[1])
    if failures:
        sys.exit(1)
