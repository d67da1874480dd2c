"""The bundled example run through scripts/pipeline in a new temporary folder, for the tests that
look at what its converters wrote (the pictures' and the views' tests)."""

import pathlib
import subprocess
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]


def run_example(build, prefix):
    """Returns (temporary folder, run folder) once the pipeline has run; the caller removes the
    temporary folder."""
    temp = pathlib.Path(tempfile.mkdtemp(prefix=prefix))
    run_dir = temp / "run"
    result = subprocess.run(["bash", str(ROOT / "scripts" / "pipeline"), str(build), str(run_dir)],
                            stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError("scripts/pipeline failed:\n" + result.stdout + result.stderr)
    return temp, run_dir
