"""What the memory-flatness tests measure: reference counts, live interpreter
blocks and native heap bytes, and the expectation helper their rounds use."""

import ctypes
import gc
import sys


class MallInfo2(ctypes.Structure):
    _fields_ = [
        (name, ctypes.c_size_t)
        for name in "arena ordblks smblks hblks hblkhd usmblks fsmblks uordblks fordblks keepcost".split()
    ]


def heap_bytes():
    """Bytes the C heap has handed out (native allocations), or None off glibc."""
    try:
        mallinfo2 = ctypes.CDLL(None).mallinfo2
    except (AttributeError, OSError):
        return None
    mallinfo2.restype = MallInfo2
    return mallinfo2().uordblks


def expect(error, call, *args, **kwargs):
    try:
        call(*args, **kwargs)
    except error:
        return
    raise AssertionError(f"{call} did not raise {error}")


def refcounts(objects):
    return [sys.getrefcount(x) for x in objects]


def growth(one_round, rounds):
    """Live blocks and heap bytes (None off glibc) gained over `rounds` calls,
    with a collection on both sides so that only what stays alive counts."""
    gc.collect()
    blocks, heap = sys.getallocatedblocks(), heap_bytes()
    for _ in range(rounds):
        one_round()
    gc.collect()
    return sys.getallocatedblocks() - blocks, None if heap is None else heap_bytes() - heap
