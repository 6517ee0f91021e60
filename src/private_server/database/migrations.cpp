#include "private_server/database/migrations.hpp"

#include <string>

#include "private_server/database/private_database.hpp"

namespace vellumo::db {

namespace {

// Each step is one literal text, written once and never derived from
// another: a stored database was migrated by exactly these bytes, and a
// later step that shared text with an earlier one would rewrite history.

// Version 1: the host's account row and the first resource table.
const char* const MIGRATION_1 = R"sql(BEGIN IMMEDIATE;
CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY,name TEXT NOT NULL,applied_at INTEGER NOT NULL);
-- The host's own account record (company profile, safety-password settings):
-- a single row, so the CHECK pins its id.
CREATE TABLE host_account (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  account_json TEXT NOT NULL,
  updated_at INTEGER NOT NULL
);
-- No IF NOT EXISTS here or above: a file that already holds these tables
-- without a recorded migration is not ours to adopt.
CREATE TABLE private_resources (
  resource_type TEXT NOT NULL,
  id TEXT NOT NULL,
  parent_id TEXT,
  payload_json TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (resource_type, id)
);
CREATE INDEX private_resources_parent_idx ON private_resources(resource_type, parent_id, updated_at DESC);
INSERT INTO schema_migrations(version, name, applied_at) VALUES (1, 'initial', unixepoch('subsec') * 1000);
COMMIT;
)sql";

// Version 2: replication metadata on every resource row, and an end to the
// tables of the schema before version 1. It knows 9 resource types.
const char* const MIGRATION_2 = R"sql(BEGIN IMMEDIATE;
-- Tables of an earlier schema that nothing reads or writes any more.
DROP TABLE IF EXISTS change_events;
DROP TABLE IF EXISTS sync_cursors;
DROP TABLE IF EXISTS sync_outbox;
DROP TABLE IF EXISTS usage_analytics;
DROP TABLE IF EXISTS payment_voucher_jobs;
DROP TABLE IF EXISTS cheque_jobs;
DROP TABLE IF EXISTS payees;
DROP TABLE IF EXISTS template_overrides;
DROP TABLE IF EXISTS custom_templates;
DROP TABLE IF EXISTS custom_banks;
DROP TABLE IF EXISTS catalog_templates;
DROP TABLE IF EXISTS catalog_banks;
DROP TABLE IF EXISTS catalog_state;
DROP TABLE IF EXISTS customer_profiles;
DROP TABLE IF EXISTS assets;
DROP TABLE IF EXISTS workstations;
DROP TABLE IF EXISTS sites;
DROP INDEX IF EXISTS private_resources_parent_idx;

CREATE TABLE private_resources_next (
  resource_type TEXT NOT NULL CHECK (resource_type IN ('bank', 'template', 'template-override', 'payee', 'cheque-job', 'payment-voucher', 'workstation', 'asset-metadata', 'catalog-asset')),
  id TEXT NOT NULL,
  parent_id TEXT,
  payload_json TEXT NOT NULL,
  revision INTEGER NOT NULL DEFAULT 1,
  origin_device_id TEXT,
  sync_state TEXT NOT NULL DEFAULT 'pending' CHECK (sync_state IN ('pending', 'synced', 'conflict', 'failed')),
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  deleted_at INTEGER,
  PRIMARY KEY (resource_type, id)
);

-- Rows of types outside the 9 are not carried over; the new columns take
-- their defaults (revision 1, sync state 'pending').
INSERT INTO private_resources_next (resource_type, id, parent_id, payload_json, created_at, updated_at)
  SELECT resource_type, id, parent_id, payload_json, created_at, updated_at FROM private_resources
  WHERE resource_type IN ('bank', 'template', 'template-override', 'payee', 'cheque-job', 'payment-voucher', 'workstation', 'asset-metadata', 'catalog-asset');
DROP TABLE private_resources;
ALTER TABLE private_resources_next RENAME TO private_resources;

CREATE INDEX private_resources_parent_idx ON private_resources(resource_type, parent_id, updated_at DESC);
CREATE INDEX private_resources_sync_idx ON private_resources(sync_state, updated_at);
INSERT INTO schema_migrations(version, name, applied_at) VALUES (2, 'resource-metadata', unixepoch('subsec') * 1000);
COMMIT;
)sql";

// Version 3: chequebooks and general cheques join the resource types. SQLite
// cannot change a CHECK constraint in place: the table is rebuilt.
//
// The resource table at version 3. Every record is stored whole as JSON in
// payload_json, in the shape the cloud service answers, so one contract
// serves both deployments.
//  - parent_id: the bank of a template, the chequebook of a general cheque;
//    lists filter on it and the bank delete cascades through it.
//  - revision, origin_device_id, sync_state, deleted_at: replication
//    metadata that a later synchronisation needs. The host raises revision
//    and resets sync_state on every save, never writes origin_device_id and
//    never sets deleted_at (deletes remove rows), yet reads skip rows where
//    deleted_at is set, so a synchronised tombstone stays invisible.
//  - created_at, updated_at: milliseconds since the Unix epoch (UTC).
//  - parent_idx serves the lists (by type, optionally by parent, newest
//    first); sync_idx serves a later synchroniser looking for pending rows.
const char* const MIGRATION_3 = R"sql(BEGIN IMMEDIATE;
DROP INDEX IF EXISTS private_resources_parent_idx;
DROP INDEX IF EXISTS private_resources_sync_idx;

CREATE TABLE private_resources_next (
  resource_type TEXT NOT NULL CHECK (resource_type IN ('bank', 'template', 'template-override', 'payee', 'cheque-job', 'payment-voucher', 'chequebook', 'general-cheque', 'workstation', 'asset-metadata', 'catalog-asset')),
  id TEXT NOT NULL,
  parent_id TEXT,
  payload_json TEXT NOT NULL,
  revision INTEGER NOT NULL DEFAULT 1,
  origin_device_id TEXT,
  sync_state TEXT NOT NULL DEFAULT 'pending' CHECK (sync_state IN ('pending', 'synced', 'conflict', 'failed')),
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  deleted_at INTEGER,
  PRIMARY KEY (resource_type, id)
);

-- The new CHECK is a superset of the old one: every row carries over.
INSERT INTO private_resources_next (resource_type, id, parent_id, payload_json, revision, origin_device_id, sync_state, created_at, updated_at, deleted_at)
  SELECT resource_type, id, parent_id, payload_json, revision, origin_device_id, sync_state, created_at, updated_at, deleted_at FROM private_resources;
DROP TABLE private_resources;
ALTER TABLE private_resources_next RENAME TO private_resources;

CREATE INDEX private_resources_parent_idx ON private_resources(resource_type, parent_id, updated_at DESC);
CREATE INDEX private_resources_sync_idx ON private_resources(sync_state, updated_at);
INSERT INTO schema_migrations(version, name, applied_at) VALUES (3, 'general-cheques', unixepoch('subsec') * 1000);
COMMIT;
)sql";

}  // namespace

const std::vector<MigrationStep>& migration_steps() {
  static const std::vector<MigrationStep> steps = {
      {1, "initial", MIGRATION_1},
      {2, "resource-metadata", MIGRATION_2},
      {3, "general-cheques", MIGRATION_3},
  };
  return steps;
}

Result<std::int64_t> schema_version(Connection& connection) {
  auto stmt = connection.prepare_cached("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
  if (!stmt) return fail(stmt.error());
  auto row = stmt->step();
  if (!row) return fail(row.error());
  if (!*row) return fail("SELECT COALESCE(MAX(version), 0) answered no row");
  return stmt->column_int64(0);
}

Status run_migrations(Connection& connection) {
  if (auto created = connection.exec(CREATE_SCHEMA_MIGRATIONS_SQL); !created) return created;
  auto current = schema_version(connection);
  if (!current) return fail(current.error());
  for (const MigrationStep& step : migration_steps()) {
    if (step.version <= *current) continue;
    if (auto applied = connection.exec(step.sql); !applied) {
      // A batch that fails midway leaves its transaction open (measured):
      // roll it back here rather than trust the close to do it.
      connection.rollback_if_open();
      return fail(Errc::store, "Private database migration " + std::to_string(step.version) + " (" + step.name +
                  ") failed: " + applied.error().message);
    }
  }
  auto found = schema_version(connection);
  if (!found) return fail(found.error());
  if (*found != PRIVATE_SCHEMA_VERSION) {
    return fail("Expected private schema version " + std::to_string(PRIVATE_SCHEMA_VERSION) + ", found " +
                std::to_string(*found));
  }
  return {};
}

}  // namespace vellumo::db
