"""Validates a JSON document against a draft-07 schema with python3-jsonschema.

Usage: validate_json_schema.py SCHEMA DOCUMENT. Exit 0 when the document is
valid; 1 with each error on a line of its own (where, then why) when not.
"""
import json
import sys

import jsonschema

with open(sys.argv[1], encoding="utf-8") as f:
    schema = json.load(f)
with open(sys.argv[2], encoding="utf-8") as f:
    document = json.load(f)
jsonschema.Draft7Validator.check_schema(schema)
errors = sorted(jsonschema.Draft7Validator(schema).iter_errors(document), key=lambda e: list(map(str, e.path)))
for error in errors:
    print("/" + "/".join(map(str, error.path)) + ": " + error.message)
sys.exit(1 if errors else 0)
