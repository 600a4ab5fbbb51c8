"""Fixtures of the schemas and validators that several suites are written against, built from
schemas.py: each a new object for every test, so no test sees what another did with one."""
import pytest

import _tarnwick as tw
from schemas import MOVIES_WITH_DATES, PEOPLE_THREE_TYPES, SMALL


@pytest.fixture
def small_validator():
    return tw.Tarnwick(tw.Schema(*SMALL))


@pytest.fixture
def movies_with_dates():
    return tw.Schema(*MOVIES_WITH_DATES)


@pytest.fixture
def movies_with_dates_validator():
    return tw.Tarnwick(tw.Schema(*MOVIES_WITH_DATES))


@pytest.fixture
def people_three_types_validator():
    return tw.Tarnwick(tw.Schema(*PEOPLE_THREE_TYPES))
