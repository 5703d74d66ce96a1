"""The game's catalogue (content/catalogue.json), as the generators read it: the counts, the
animal kinds and the quest days. The C++ build turns the same file into its tables, so a count
or a kind is written once, there."""
import json
from pathlib import Path

PATH = Path(__file__).resolve().parent.parent / "catalogue.json"

with open(PATH) as _f:
    _DOC = json.load(_f)

COUNTS = _DOC["counts"]
LEVELS = COUNTS["levels"]
SKINS = COUNTS["skins"]
ENVIRONMENTS = COUNTS["environments"]
SKILLS = COUNTS["skills"]
QUEST_TASKS = COUNTS["quest_tasks"]

# The kinds in their AnimalTyp order, each a dict of the JSON's fields.
KINDS = _DOC["kinds"]
KIND = {k["kind"]: k for k in KINDS}
# The tags wild animals carry.
ANIMAL_TAGS = [k["tag"] for k in KINDS]
# The animals' prefab names.
ANIMAL_PREFABS = tuple(k["prefab"] for k in KINDS)

QUEST_DAYS = _DOC["quest_days"]


def quest_captions(day):
    """A quest day's five captions, in the order of its tasks' rows: two hunts of a kind, two
    runs, and every kill."""
    t = day["targets"]
    hunt1, hunt3 = (KIND[k]["plural"] for k in day["hunts"])
    return [f"Hunt {t[0]} {hunt1}", f"Run {t[1]} m", f"Hunt {t[2]} {hunt3}",
            f"Hunt {t[3]} animals", f"Run {t[4]} m"]
