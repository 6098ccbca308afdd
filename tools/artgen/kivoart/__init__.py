"""The project's cockpit art: the drawing vocabulary and the pictures drawn with it."""

from . import (  # noqa: F401  (importing a module registers its pictures)
    airdata, aoavvi, atdbezel, attitude, cautionpanels, displays, icons, icp, lamps, navigation, threat,
    threatpanels, trim)
from .registry import PICTURES  # noqa: F401
