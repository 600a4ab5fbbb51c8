"""The one way the suites run a fresh interpreter, and so the one rule for what it inherits.

A child gets the caller's environment with three changes:
- no TARNWICK_* variable of the caller's: the worker pool's size in a child is what the test
  passes, never what the shell that started the suite happened to set;
- PYTHONPATH is the caller's sys.path, so the child imports the same _tarnwick (an installed
  one, or an instrumented build put first on the path) and the tests' own modules;
- the variables the test passes, last.
Everything else (a sanitizer's LD_PRELOAD and options, PATH, the locale) reaches it as it is.
"""
import os
import subprocess
import sys


def run_child(*args, env=None, timeout=None, cwd=None, unlimited_stack=False, input=None):
    """Runs this interpreter with `args` (["-c", code], a script, ["-m", module, ...]) and
    gives the finished process, its output captured as text; `input`, a text, is its standard
    input. With `unlimited_stack` the
    child starts with no stack size limit (set before it starts: the limit shapes its
    address space)."""
    environment = {k: v for k, v in os.environ.items() if not k.startswith("TARNWICK_")}
    environment["PYTHONPATH"] = os.pathsep.join(p for p in sys.path if p)
    environment.update(env or {})
    command = [sys.executable, *args]
    if unlimited_stack:
        command = ["bash", "-c", 'ulimit -s unlimited && exec "$@"', "bash", *command]
    return subprocess.run(command, env=environment, cwd=cwd, capture_output=True, text=True,
                          timeout=timeout, input=input)
