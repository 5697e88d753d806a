# SPDX-License-Identifier: MIT
"""The facts of tests/scenarios.tsv, the end-to-end behaviours described once
for every harness, read for the Wine tests. A fact that is missing raises
KeyError naming it."""
import os

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenarios.tsv")


def _read():
    facts = {}
    with open(TABLE, encoding="utf-8") as table:
        for line in table:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            scenario, fact, value = line.split("\t")[:3]
            facts[(scenario, fact)] = value
    return facts


_FACTS = _read()


def text(scenario, fact):
    """The value of FACT in SCENARIO, as written."""
    try:
        return _FACTS[(scenario, fact)]
    except KeyError:
        raise KeyError(f"no fact {fact} of {scenario} in {TABLE}") from None


def number(scenario, fact):
    return int(text(scenario, fact))


def box(scenario, fact):
    """A box X,Y,W,H as a tuple; a size WxH as (W, H)."""
    value = text(scenario, fact)
    return tuple(int(v) for v in value.split("x" if "x" in value else ","))


def words(scenario, fact):
    return text(scenario, fact).split()
