"""The project's cockpit art: the drawing vocabulary and the pictures drawn with it."""

from . import (  # noqa: F401  (importing a module registers its pictures)
    about, airdata, aoavvi, atdbezel, attitude, cautionpanels, compassclock, displays, enginedials, fuel,
    icons, icp, keyboard, lamps, mpcd, navigation, pedestal, pedestalflight, pedestalrepeater, theaters,
    threat, threatpanels, trim)
from .registry import PICTURES  # noqa: F401
