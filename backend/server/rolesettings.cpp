#include "rolesettings.h"

#include "database.h"

RoleSettings RoleSettings::load(PGconn* conn) {
    // A setting for this database wins over the role's setting for all of them: it comes later.
    const auto rows = execute(
        conn,
        "SELECT r.rolname, substr(c.setting, length('statement_timeout=') + 1) "
        "FROM pg_db_role_setting s JOIN pg_roles r ON r.oid = s.setrole "
        "CROSS JOIN LATERAL unnest(s.setconfig) c(setting) "
        "WHERE s.setdatabase IN (0, (SELECT oid FROM pg_database WHERE datname = "
        "current_database())) AND c.setting LIKE 'statement\\_timeout=%' ORDER BY s.setdatabase");
    RoleSettings settings;
    for (int row = 0; row < PQntuples(rows.get()); ++row)
        settings.statementTimeouts_[*value(rows, row, 0)] = value(rows, row, 1).value_or("");
    return settings;
}

std::string RoleSettings::statementTimeout(const std::string& role) const {
    const auto it = statementTimeouts_.find(role);
    return it == statementTimeouts_.end() ? std::string() : it->second;
}
