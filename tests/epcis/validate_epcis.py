"""Checks EPCIS documents against GS1's schema, formats included.

validate_epcis.py SCHEMA FILE...: one line "FILE: WHY" per document the
schema refuses, exit 1 when any is refused; exit 2 when a format the schema
names cannot be checked, since the schema's URIs and times would then pass
unchecked."""
import datetime
import json
import re
import sys

import jsonschema

# RFC 3339's date-time; Debian has no package for jsonschema's own checker.
DATE_TIME = re.compile(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?(Z|[+-]\d\d:\d\d)$", re.IGNORECASE)

checker = jsonschema.FormatChecker()


@checker.checks("date-time", raises=ValueError)
def date_time(text):
    if not isinstance(text, str):
        return True
    if not DATE_TIME.match(text):
        return False
    # A day or hour that does not exist raises.
    datetime.datetime.fromisoformat(re.sub("[zZ]$", "+00:00", text))
    return True


def main(schema_path, paths):
    if "uri" not in checker.checkers:
        print("validate_epcis.py: jsonschema cannot check URIs here: install python3-rfc3987")
        return 2
    with open(schema_path, encoding="utf-8") as f:
        validator = jsonschema.Draft7Validator(json.load(f), format_checker=checker)
    refused = 0
    for path in paths:
        with open(path, encoding="utf-8") as f:
            document = json.load(f)
        error = jsonschema.exceptions.best_match(validator.iter_errors(document))
        if error is not None:
            refused += 1
            where = "/".join(str(p) for p in error.absolute_path)
            print(f"{path}: {where}: {error.message}")
    return 1 if refused else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2:]))
