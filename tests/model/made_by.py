"""The record of what made a prepared folder (made_by.txt), written from the project's own files.

The version comes from the project's CMakeLists.txt and the project's line from
cmake/version.cmake, the digests from hashlib: nothing is taken from xyprep's output.
"""

import hashlib
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parents[2]


def kit_version():
    return re.search(r"project\(\s*\S+\s+VERSION\s+([0-9.]+)", (ROOT / "CMakeLists.txt").read_text()).group(1)


def project_line():
    return re.search(r'set\(KIT_PROJECT_LINE "([^"]*)"\)', (ROOT / "cmake" / "version.cmake").read_text()).group(1)


def record(command_words, table, table_bytes, ages=None, ages_bytes=None):
    """The record's bytes with LF line ends; command_words and the names already quoted."""
    text = "xyprep %s\n%s\ncommand: xyprep %s\n" % (kit_version(), project_line(), " ".join(command_words))
    text += "table: %s\ntable SHA-256: %s\n" % (table, hashlib.sha256(table_bytes).hexdigest())
    if ages is not None:
        text += "ages: %s\nages SHA-256: %s\n" % (ages, hashlib.sha256(ages_bytes).hexdigest())
    return text.encode()
