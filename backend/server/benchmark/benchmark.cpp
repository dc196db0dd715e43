// vesmarundalo-benchmark --config FILE --email E --password-file F --day YYYY-MM-DD [--runs N]
//                        [--explain]
// Times the two reads of the agenda board for one day and the phonetic patient search through
// the running stand-in, and the very statements it generates run straight on the database as
// the same signed-in user, then prints the medians. Both sides must give the same answer.
#include "callertransaction.h"
#include "config.h"
#include "connectionpool.h"
#include "gateway.h"
#include "jwt.h"
#include "postgrest/engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <httplib.h>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Each measurement runs kWarmUp + runs rounds and drops the first 20. That keeps first-use costs,
// such as cold caches and the first statements on the connection, out of the medians.
constexpr int kWarmUp = 20;

// runs defaults to 200 and explain to off. The password is never a command-line value; it is read
// from the password file.
struct Options {
    std::string config;
    std::string email;
    std::string password;
    std::string day;
    int runs = 200;
    bool explain = false;
};

// Each argument except --explain must be a "--name" followed by its value. A trailing name without
// a value, or a stray word not starting with "--", makes parsing fail. A repeated name keeps its
// last value.
bool parse(int argc, char** argv, Options& options) {
    std::map<std::string, std::string> values;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--explain") {
            options.explain = true;
            continue;
        }
        if (i + 1 == argc || name.compare(0, 2, "--") != 0)
            return false;
        // The pre-increment consumes the value, so the loop resumes at the next name.
        values[name.substr(2)] = argv[++i];
    }
    options.config = values["config"];
    options.email = values["email"];
    // An absent --password-file reads as an empty path. The stream then fails, the password stays
    // empty, and the final check returns false.
    std::ifstream passwordFile(values["password-file"]);
    std::getline(passwordFile, options.password);
    options.day = values["day"];
    if (values.count("runs"))
        options.runs = std::max(1, std::atoi(values["runs"].c_str()));
    return !options.config.empty() && !options.email.empty() && !options.password.empty() &&
           !options.day.empty();
}

double milliseconds(Clock::duration elapsed) {
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

// Sorts its own copy. With an odd count it takes the middle value ({3,1,2} gives 2); with an even
// count it averages the two middle ones ({4,1,3,2} gives 2.5).
double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

// One row of the printed table. rows counts the elements of the direct answer, and direct and
// standin are median milliseconds.
struct Measured {
    std::string name;
    size_t rows = 0;
    double direct = 0;
    double standin = 0;
};

// Holds one database connection (a pool of size 1) and one HTTP client to the local server on
// config.port. The catalogue loaded at construction lets plan build the same statements the server
// would run for a request. config_ is a reference, so the Config must outlive the Bench.
class Bench {
public:
    Bench(const Config& config, gateway::Caller caller, std::string token)
        : config_(config), caller_(std::move(caller)), token_(std::move(token)),
          pool_(config.database, 1), client_("127.0.0.1", config.port) {
        // Keep-alive keeps a new TCP connection out of every timed request. With URL encoding off,
        // the query goes out exactly as built, the same text that was handed to plan.
        client_.set_keep_alive(true);
        client_.set_url_encode(false);
        auto lease = pool_.acquire();
        catalogue_ = postgrest::Catalogue::load(lease.get());
    }

    // A one-value answer of a statement run as the signed-in user.
    std::string scalar(const std::string& sql, const Params& params = {}) {
        // The true argument opens a read-only transaction. A result with no row, or a NULL, yields
        // "".
        CallerTransaction transaction(pool_, caller_, true);
        const auto result = transaction.execute(sql, params);
        transaction.commit();
        return value(result, 0, 0).value_or("");
    }

    // First plans the request locally and checks that both paths give the same body. Then it
    // alternates direct and HTTP runs and returns the medians of each.
    Measured measure(const std::string& name, const std::string& path, const std::string& rawQuery,
                     int runs, bool explain) {
        postgrest::Request request;
        request.method = "GET";
        request.path = path;
        request.rawQuery = rawQuery;
        const auto planned = postgrest::plan(catalogue_, request);
        if (const auto* error = std::get_if<postgrest::Error>(&planned))
            throw std::runtime_error(name + ": " + error->message);
        const auto& statements = std::get<postgrest::Plan>(planned).statements;
        // Explains the last statement, the one whose result direct() and the HTTP body are
        // compared on.
        if (explain)
            printPlan(name, statements.back());

        // The answer is the first column of the last statement's first row. It is compared with
        // the HTTP body as an exact string, so any difference in formatting stops the whole run.
        const std::string expected = direct(statements).second;
        const std::string got = overHttp("/rest/v1/" + path + "?" + rawQuery);
        if (got != expected)
            throw std::runtime_error(name + ": the stand-in and the database answer differently");

        std::vector<double> directTimes, standinTimes;
        // Each round times one direct run and then one HTTP request back to back. That way both
        // see the database in much the same state across the rounds.
        for (int i = 0; i < kWarmUp + runs; ++i) {
            const double d = direct(statements).first;
            const auto start = Clock::now();
            overHttp("/rest/v1/" + path + "?" + rawQuery);
            const double s = milliseconds(Clock::now() - start);
            if (i >= kWarmUp) {
                directTimes.push_back(d);
                standinTimes.push_back(s);
            }
        }
        Measured measured{name, 0, median(directTimes), median(standinTimes)};
        // Parses without exceptions (nullptr callback, allow_exceptions false). An invalid or
        // non-array answer counts as 0 rows.
        const auto rows = nlohmann::json::parse(expected, nullptr, false);
        measured.rows = rows.is_array() ? rows.size() : 0;
        return measured;
    }

private:
    // Time of the request's statements alone, inside the transaction the stand-in would open.
    std::pair<double, std::string> direct(const std::vector<postgrest::Statement>& statements) {
        CallerTransaction transaction(pool_, caller_, true);
        const auto start = Clock::now();
        PgResult last;
        for (const auto& statement : statements)
            last = transaction.execute(statement.sql, statement.params);
        const double elapsed = milliseconds(Clock::now() - start);
        transaction.commit();
        return {elapsed, value(last, 0, 0).value_or("")};
    }

    // Sends the anon key and the bearer token as a browser client would. A transport failure or
    // any status other than 200 throws, which ends the program through main's catch.
    std::string overHttp(const std::string& target) {
        const httplib::Headers headers{{"apikey", config_.anonKey},
                                       {"Authorization", "Bearer " + token_},
                                       {"Accept", "application/json"}};
        const auto result = client_.Get(target, headers);
        if (!result || result->status != 200)
            throw std::runtime_error("the stand-in refused " + target);
        return result->body;
    }

    // EXPLAIN ANALYZE really executes the statement, inside a read-only transaction as the caller.
    // Each row of its output is one line of the plan.
    void printPlan(const std::string& name, const postgrest::Statement& statement) {
        CallerTransaction transaction(pool_, caller_, true);
        const auto result =
            transaction.execute("EXPLAIN (ANALYZE, BUFFERS) " + statement.sql, statement.params);
        std::cout << "-- " << name << "\n" << statement.sql << "\n";
        for (int row = 0; row < PQntuples(result.get()); ++row)
            std::cout << *value(result, row, 0) << "\n";
        std::cout << std::endl;
    }

    const Config& config_;
    gateway::Caller caller_;
    std::string token_;
    ConnectionPool pool_;
    httplib::Client client_;
    // Members are built in declaration order, so catalogue_ is default-built first. It is then
    // filled in the constructor body, once pool_ exists.
    postgrest::Catalogue catalogue_;
};

// Signs in over HTTP and reads the claims the stand-in will see.
bool signIn(const Config& config, const Options& options, std::string& token,
            gateway::Caller& caller) {
    httplib::Client client("127.0.0.1", config.port);
    const nlohmann::json credentials{{"email", options.email}, {"password", options.password}};
    // The same password grant a client sends. A refusal, for instance by the server's per-address
    // sign-in limit, returns false.
    const auto reply = client.Post("/auth/v1/token?grant_type=password",
                                   httplib::Headers{{"apikey", config.anonKey}}, credentials.dump(),
                                   "application/json");
    if (!reply || reply->status != 200)
        return false;
    // parse throws on a body that is not JSON, which main reports. A missing access_token leaves
    // the token empty, and verify then fails.
    token = nlohmann::json::parse(reply->body).value("access_token", "");
    const auto verified = jwt::verify(token, config.jwtSecret, 0);
    if (verified.fault != jwt::Fault::None)
        return false;
    // These claims become the Caller that CallerTransaction sets as role and request.jwt.claims.
    // Direct runs are therefore filtered by the same row-level security as the HTTP requests.
    caller.role = verified.claims.value("role", "");
    caller.subject = verified.claims.value("sub", "");
    caller.claimsText = verified.claimsText;
    return true;
}

} // namespace

// Exit codes: 2 for bad arguments, 1 for a refused sign-in or any thrown error, 0 after printing
// the table.
int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::cerr << "usage: " << argv[0]
                  << " --config FILE --email E --password-file F --day YYYY-MM-DD [--runs N]"
                     " [--explain]"
                  << std::endl;
        return 2;
    }
    try {
        const Config config = Config::load(options.config);
        std::string token;
        gateway::Caller caller;
        if (!signIn(config, options, token, caller)) {
            std::cerr << "sign-in refused" << std::endl;
            return 1;
        }
        Bench bench(config, caller, token);
        // The ids of the active agendas in their ordem order, joined by commas, for example
        // "3,1,7". They fill the in.(...) filter of the appointments read.
        const std::string agendas = bench.scalar(
            "SELECT string_agg(id::text, ',' ORDER BY ordem) FROM agendas WHERE ativo");
        // A search of four words, as typed at the patient register: three name parts each.
        std::string terms;
        // Each word goes through the database's soundex_ptbr. Four words times three name columns
        // give twelve "column.eq.code" terms, joined by commas inside or=(...).
        for (const char* word : {"Maria", "José", "Silva", "Santos"}) {
            const std::string code = bench.scalar("SELECT soundex_ptbr($1)", {word});
            for (const char* part : {"nome_parte1", "nome_parte2", "nome_parte3"})
                terms += std::string(terms.empty() ? "" : ",") + part + ".eq." + code;
        }
        // The three reads run in this order. If any of them fails to plan, disagrees or is
        // refused, it throws before anything is printed.
        const std::vector<Measured> results{
            bench.measure("agendas of the day", "agendas",
                          "select=*,agendas_horarios(*),agendas_horarios_extras(*)&ativo=is.true"
                          "&agendas_horarios_extras.data=eq." +
                              options.day + "&order=ordem",
                          options.runs, options.explain),
            bench.measure("appointments of the day", "agendamentos",
                          "select=*,agendamentos_tipos(cor,descricao),agendas(profissional_nome)"
                          "&agenda_id=in.(" +
                              agendas + ")&and=(date.eq." + options.day + ",deleted_at.is.null)",
                          options.runs, options.explain),
            bench.measure("phonetic patient search", "pacientes", "or=(" + terms + ")&select=*",
                          options.runs, options.explain),
        };
        std::printf("%-26s %7s %12s %12s %7s\n", "read", "rows", "direct ms", "stand-in ms",
                    "ratio");
        // ratio is the HTTP median over the direct median: 3.0 ms against 1.5 ms prints 2.00.
        for (const auto& m : results)
            std::printf("%-26s %7zu %12.2f %12.2f %7.2f\n", m.name.c_str(), m.rows, m.direct,
                        m.standin, m.standin / m.direct);
    } catch (const std::exception& error) {
        std::cerr << error.what() << std::endl;
        return 1;
    }
    return 0;
}
