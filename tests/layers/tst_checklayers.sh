#!/usr/bin/env bash
# Shows that each layer check refuses what it must, whatever the spelling: the cases write files
# into a copy of the tree, the check runs on the copy, and each violation must be named in its
# report while each form the guideline allows must not. Then the build's include roots: a
# library's root holds exactly the folders of src/ that cmake/layers.txt gives it, and a file
# that includes against its row does not compile. Last, the build of the copy refuses an include
# that the roots cannot, before it compiles anything.
# Usage: tst_checklayers.sh SOURCE_DIR INCLUDE_ROOTS_DIR CXX
set -uo pipefail
SOURCE="$1" ROOTS="$2" CXX="$3"
COPY="$(mktemp -d)"
trap 'rm -rf "$COPY"' EXIT
cp -r "$SOURCE/src" "$SOURCE/tests" "$SOURCE/cmake" "$SOURCE/scripts" "$SOURCE/.clang-format" \
    "$SOURCE/CMakeLists.txt" "$COPY"
mkdir -p "$COPY/backend" && cp -r "$SOURCE/backend/server" "$COPY/backend"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The cases of one check, "fail|pass FILE CONTENT" with FILE new in the copy: all are written, the
# check runs once, and each failing case must be named in the report, each passing one not.
cases=()
expect() { cases+=("$1" "$2" "$3"); }
run() {
    local check="$1" i output status
    for ((i = 0; i < ${#cases[@]}; i += 3)); do
        mkdir -p "$COPY/$(dirname "${cases[i + 1]}")"
        printf '%b\n' "${cases[i + 2]}" >"$COPY/${cases[i + 1]}"
    done
    output="$("$COPY/scripts/check-layers" "$check" 2>&1)"
    status=$?
    for ((i = 0; i < ${#cases[@]}; i += 3)); do
        local outcome="${cases[i]}" file="${cases[i + 1]}" content="${cases[i + 2]}"
        rm -f "$COPY/$file"
        if [ "$outcome" = fail ] && { [ $status -eq 0 ] || ! grep -q "$file" <<<"$output"; }; then
            fail "$check let through $file: $content"
        elif [ "$outcome" = pass ] && grep -q "$file" <<<"$output"; then
            fail "$check refused $file: $content: $(grep "$file" <<<"$output")"
        fi
    done
    cases=()
}

# Includes against the layers, in the spellings a hand or a tool may produce.
expect fail src/core/caso1.cpp '#include "shell/frmmain.h"'
expect fail src/core/caso2.cpp '#  include "shell/frmmain.h"'
expect fail src/core/caso3.cpp '  #\tinclude<shell/frmmain.h>'
expect fail src/core/caso4.cpp '# include "../shell/frmmain.h"'
expect fail src/core/caso5.cpp '#include "core/../shell/frmmain.h"'
expect fail src/core/caso6.h '#include "views/maindm.h"'
expect fail src/views/consultas/caso8.cpp '#include "../../shell/frmmain.h"'
expect fail src/views/consultas/caso9.h '#include "shell/quadroagendas.h"'
expect fail src/views/cirurgia/caso10.cpp '#include "app/startup.h"'
expect fail src/platform/caso11.cpp '#include "core/signinstate.h"'
expect fail src/platform/memtable/caso12.cpp '#include "../../views/maindm.h"'
expect fail src/componentes/caso13.cpp '#include "core/signinstate.h"'
expect fail src/componentes/caso14.cpp '#include "views/maindm.h"'
expect fail src/shell/caso15.cpp '#include "app/startup.h"'
expect fail backend/server/caso16.cpp '#include "core/signinstate.h"'
expect fail backend/server/caso17.cpp '#include <platform/dialogs.h>'
expect fail backend/server/caso18.cpp '#include "../../src/core/rest.h"'
# What the table allows.
expect fail src/core/caso7.h '#include "componentes/mcstringgrid.h"'
expect pass src/platform/caso19.cpp '#include "platform/dialogs.h"\n#include <QString>'
expect pass src/componentes/caso20.cpp '#include "platform/dialogs.h"'
expect pass src/views/prontuario/caso21.cpp '#include "views/maindm.h"\n#include "componentes/mcstringgrid.h"\n#include "../exames/caso21.h"'
expect pass src/shell/caso22.cpp '#include "views/maindm.h"\n#include "shell/frmmain.h"'
expect pass src/app/caso23.cpp '#include "shell/frmmain.h"'
expect pass backend/server/caso24.cpp '#include "config.h"\n#include "postgrest/engine.h"'
# Between the areas of views: an area outside the row of the including one, by path or
# relative, a file at the root of views, and areas or root files with no row.
expect fail src/views/pacientes/caso25.cpp '#include "views/cirurgia/cirurgia.h"'
expect fail src/views/exames/caso26.cpp '#include "../pacientes/paciente.h"'
expect fail src/views/resumoconsulta_caso27.h '#include "core/rest.h"'
expect fail src/views/autorizacoes/caso28.h '#include "views/maindm.h"'
expect fail src/views/areanova/caso29.cpp '#include "core/rest.h"'
expect pass src/views/cirurgia/caso30.cpp '#include "views/pagamentos/frmrecebercirurgia.h"\n#include "../pacientes/paciente.h"'
run includes

# The rows of the areas themselves: two areas that include each other, one through a third, and
# a row naming what src/views may not include.
cp "$COPY/cmake/layers.txt" "$COPY/layers.txt.orig"
while IFS='|' read -r rows expected; do
    printf '%b\n' "$rows" >>"$COPY/cmake/layers.txt"
    if output="$("$COPY/scripts/check-layers" includes 2>&1)"; then
        fail "includes let through the rows: $rows"
    elif ! grep -q -- "$expected" <<<"$output"; then
        fail "includes did not name $expected for the rows $rows: $output"
    fi
    cp "$COPY/layers.txt.orig" "$COPY/cmake/layers.txt"
done <<'CASES'
views/caso1 core platform views/caso2\nviews/caso2 core platform views/caso1|include each other: views/caso[12] -> views/caso[12] -> views/caso[12]$
views/caso3 core views/caso4\nviews/caso4 core views/caso5\nviews/caso5 core views/caso3|include each other: views/caso[345] -> views/caso[345] -> views/caso[345] -> views/caso[345]$
views/caso6 core shell|the row of views/caso6 names shell
CASES

# Widgets in the platform layer, in any case and through componentes.
expect fail src/platform/caso1.cpp '#include <QWidget>'
expect fail src/platform/caso2.cpp '#include <qwidget.h>'
expect fail src/platform/caso3.cpp '#  include <QtWidgets/QPushButton>'
expect fail src/platform/caso4.cpp '#include <QtWidgets/qlabel.h>'
expect fail src/platform/caso5.cpp '#include <QtWidgets>'
expect fail src/platform/report/caso6.h '#include "componentes/mcstringgrid.h"'
expect pass src/platform/caso7.cpp '#include <QString>\n#include <QtGui/QPainter>'
# And in core, outside its short list of routines on any window's controls.
expect fail src/core/caso8.cpp '#include <QDialog>'
expect fail src/core/caso9.h '#include <QtWidgets/qpushbutton.h>'
expect pass src/core/caso10.cpp '#include <QString>\n#include <QEvent>'
run widgets

# Module variables outside their list.
expect fail src/core/caso1.h 'namespace caso1 {\nextern QString Ultimo;\n} // namespace caso1'
expect fail src/views/caso2.h 'namespace caso2 {\ninline int contador = 0;\n} // namespace caso2'
expect fail src/core/caso3.h 'extern QStringList Abertas;'
expect fail src/core/caso4.h 'namespace signin {\nextern QString TOKEN;\n} // namespace signin'
expect pass src/core/caso5.h 'namespace caso5 {\nextern const QString Nome;\ninline constexpr int Linhas = 5;\ninline int Dobro(int x) { return 2 * x; }\n} // namespace caso5'
# File-scope state of a .cpp: in an unnamed namespace, static, in a named namespace, braced or
# spread over lines, among functions and types that are not state.
expect fail src/core/caso6.cpp 'namespace {\nint n = 0;\n} // namespace'
expect fail src/views/consultas/caso7.cpp 'static QStringList abertas;'
expect fail src/core/caso8.cpp 'namespace caso8 {\nvoid f() {\n    if (true) {\n    }\n}\nQHash<QString, QList<int>> cache{};\n} // namespace caso8'
expect fail src/shell/caso9.cpp 'namespace {\nstruct TEstado {\n    int n = 0;\n};\nQStringList nomes = {\n    "a",\n    "b",\n};\n} // namespace'
expect pass src/core/caso10.cpp 'namespace {\nconst QString Nome = "x";\nconstexpr int Linhas = 5;\nstatic const char* const Textos[] = {"a", "b"};\nstruct TEstado {\n    int n = 0;\n};\nint Dobro(int x) {\n    static int chamadas = 0;\n    int y = 2 * x;\n    return y + chamadas;\n}\nconst auto Triplo = [](int x) {\n    int y = 3 * x;\n    return y;\n};\n} // namespace\nstatic void g() {}'
# State built with parentheses reads like a function declaration: an argument (a text, a number,
# a call, an operator) tells it apart; parameters, empty parentheses and constants are no state.
expect fail src/core/caso11.cpp 'static QString ultimo("a");'
expect fail src/core/caso12.cpp 'namespace { QString nome{"a"}; }'
expect fail src/views/consultas/caso13.cpp 'namespace {\nQFile arquivo(Caminho() + "/x");\nQDate dia(2024, 1, 2);\n} // namespace'
expect fail src/shell/caso14.cpp 'namespace caso14 {\nstatic QTimer relogio(nullptr);\n} // namespace caso14'
expect fail src/core/caso15.cpp 'static int restantes(-1);'
expect pass src/core/caso16.cpp 'static QString f(int);\nstatic QString p(const QString& a, int b = 0);\nQString h();\nstatic void k(void (*cb)(int), std::function<void(int, int)> f, ...);\nstatic QString m(QString);\nstatic const QString Rotulo("a");\nconst QStringList Nomes{"a", "b"};\nbool operator==(const A& a, const B& b);'
# A private name in two files of one library; in two libraries it is no clash.
expect fail src/views/casos/privado1.cpp 'namespace {\n\nQString Dia(const QDate& d) {\n    return d.toString();\n}\n\n} // namespace'
expect fail src/views/outros/privado2.cpp 'static const int Dia = 4;'
expect pass src/core/privado3.cpp 'namespace {\n\nconst int Unico = 1;\n\n} // namespace'
expect pass src/shell/privado4.cpp 'namespace {\n\nconst int Unico = 2;\n\n} // namespace'
run globals

# Tests that read a window's field instead of finding the control by its name.
expect fail tests/wire/tst_caso1.cpp 'void f(TfrmMarcarConsulta* frm) { frm->edtNome->setText("x"); }'
expect fail tests/gui/tst_caso2.cpp 'void f(TResourcelessLoginForm& dialog) { dialog.LoginButton->click(); }'
expect fail tests/support/caso3.cpp 'int f(TfrmMarcarConsulta* frm) { return frm -> mProcedimentosAutorizados->recordCount(); }'
expect pass tests/wire/tst_caso4.cpp 'void f(QWidget* frm) { Controle<QLineEdit>(frm, "edtNome")->setText("frm->edtNome"); }'
# Nor the window's other state: its record, its lists, its flags, of any type, or an accessor
# that returns them, also in a window derived from another.
expect pass src/views/casos/frmcaso.h '#pragma once\nstruct TRegistroDoCaso {\n    qint64 id = 0;\n    QString nome;\n};\nclass TfrmCaso : public QDialog {\n    Q_OBJECT\npublic:\n    void Salvar();\n    QString Titulo() const { return registro.nome; }\n    TRegistroDoCaso registro;\n    QList<qint64> marcados{};\n\nprivate:\n    int m_oculto = 0;\n};\nclass TfrmCasoFilho : public TfrmCaso {\npublic:\n    bool aberto = false;\n};'
expect fail tests/wire/tst_caso5.cpp 'qint64 f(TfrmCaso* frm) { return frm->registro.id; }'
expect fail tests/gui/tst_caso6.cpp 'bool f(const TfrmCaso& frm) { return frm.marcados.isEmpty(); }'
expect fail tests/unit/tst_caso7.cpp 'bool f(TfrmCasoFilho& frm) { return frm . aberto; }'
expect fail tests/gui/tst_caso8.cpp 'int f(TQuadroAgendas& quadro) { return quadro.exibirPrimeiraAgenda; }'
expect fail tests/wire/tst_caso10.cpp 'QString f(TfrmCaso* frm) { return frm->Titulo ( ); }'
# A record that is no window's, a window's action, and a private member's name elsewhere.
expect pass tests/wire/tst_caso9.cpp 'QString f(const TRegistroDoCaso& r, TfrmCaso& frm) {\n    frm.Salvar();\n    return r.nome + QString::number(r.id + S().m_oculto);\n}'
# A record built by designated initialisers names its own members, whatever a window calls its
# fields; an assignment to a window's field is still a read of it.
expect pass tests/unit/tst_caso11.cpp 'const TRegistroDoCaso r{.id = 1,\n                          .nome = "x"};\nT t{.marcados = {}, .aberto=true};'
expect fail tests/gui/tst_caso12.cpp 'void f(TfrmCaso& frm) { frm.marcados = {}; }'
run fields

# Writes to the back end in a window instead of its table's record file.
expect fail src/views/consultas/caso1.cpp 'void f() { RestPatch("agendamentos?id=eq.1", corpo, true); }'
expect fail src/shell/caso2.cpp 'void f() {\n    const auto r = RestDelete ("cirurgia_repasse?id=eq.1");\n}'
expect fail src/views/estoque/caso3.h 'inline void f() { RestPost("produtos", "{}"); }'
expect pass src/views/consultas/caso4.cpp '// RestPatch("x") named in a comment\nvoid f() { RestGet("x"); GravarLinha(t, c, corpo); }'
expect pass src/core/caso5.cpp 'void f() { RestPost("x", "{}"); }'
run writes

# A window's own field list, table declaration or write, in any of its files; a record file holds
# them, and a window makes its table from the declaration and adds calculated fields.
expect pass src/views/casos/frmcasotabela.h 'class TfrmCasoTabela : public QDialog {\n    Q_OBJECT\n};'
expect fail src/views/casos/frmcasotabela.cpp 'void f(QObject* p) {\n    auto* m = new TMemoryTable({{"id", TFieldType::Integer}}, p);\n}'
expect fail src/views/casos/frmcasotabela_lista.cpp 'void f(TMemoryTable* m) { m->addField ("nome", TFieldType::Text); }'
expect fail src/views/casos/frmcasotabela_gravar.cpp 'bool f() { return GravarLinha(t, c, corpo).gravado(); }'
expect fail src/views/casos/frmcasotabela_apagar.cpp 'void f() { ApagarLinha (t, c); }'
expect fail src/views/casos/frmcasotabela_declarar.cpp 'const TTabelaGravada& T() {\n    static const TTabelaGravada t{.tabela = "x", .este = "Este"};\n    return t;\n}'
expect pass src/views/casos/frmcasotabela_nova.cpp 'void f(QObject* p) {\n    auto* m = NovaTabela(TabelaDoCaso(), p);\n    m->addCalculatedField("x", TFieldType::Money, Calculo);\n    // m->addField("y") named in a comment\n    AvisarGravacao(GravarCaso(*m), "x");\n}'
expect pass src/views/casos/caso.cpp 'TMemoryTable* NovaTabelaDoCaso(QObject* p) {\n    return new TMemoryTable({{"id", TFieldType::Integer}}, p);\n}\nTGravacao GravarCaso(const TMemoryTable& m) { return GravarLinha(T(), LinhaCarregada(m, T()), {}); }'
# A window built on one of the project's own windows, at any depth and in any area: the
# traceability's base, or a base of a base declared elsewhere.
expect pass src/views/rastreio/frmcasorastreio.h 'class TfrmCasoRastreio final : public TRastreio {\n    Q_OBJECT\n};'
expect fail src/views/rastreio/frmcasorastreio.cpp 'void f(QObject* p) {\n    auto* m = new TMemoryTable({{"id", TFieldType::Integer}}, p);\n}'
expect pass src/componentes/basedecaso.h 'class TBaseDeCaso : public QDialog {\n    Q_OBJECT\n};\nclass TBaseDoMeio : public TBaseDeCaso {};'
expect pass src/views/financeiro/frmcasoderivado.h 'class TfrmCasoDerivado : public TBaseDoMeio {\n    Q_OBJECT\n};'
expect fail src/views/financeiro/frmcasoderivado_lista.cpp 'void f(TMemoryTable* m) { m->addField("nome", TFieldType::Text); }'
# A record that derives from another record is no window: its file declares tables.
expect pass src/views/casos/registrodocaso.h 'class TRegistroDoCaso : public TRegistroBase {};'
expect pass src/views/casos/registrodocaso.cpp 'TMemoryTable* NovaTabelaDoRegistro(QObject* p) {\n    return new TMemoryTable({{"id", TFieldType::Integer}}, p);\n}'
# A statement split over lines reads as on one, and so does one that ends its file with no ";"
# after it; a table's name declared in a second file.
expect fail src/views/casos/frmcasotabela_partida.cpp 'void f(QObject* p) {\n    auto* m = new TMemoryTable(\n        {{"id", TFieldType::Integer}}, p);\n}'
expect fail src/views/casos/frmcasotabela_campo.cpp 'void f(TMemoryTable* m) {\n    m->addField\n        ("nome", TFieldType::Text);\n}'
expect fail src/views/casos/frmcasotabela_construtor.cpp 'TfrmCasoTabela::TfrmCasoTabela(QWidget* w)\n    : QDialog(w), m_t(new TMemoryTable({{"id", TFieldType::Integer}}, this)) {}'
expect fail src/views/casos/prontuariodenovo.cpp 'const TTabelaGravada& T() {\n    static const TTabelaGravada t{.tabela = "prontuario", .este = "Este"};\n    return t;\n}'
run tables

# Reads of the back end outside the read routine, which alone reads past the back end's cap.
expect fail src/views/consultas/caso1.cpp 'void f() { const RestResponse r = RestGet("agendamentos?id=eq.1"); }'
expect fail src/core/caso2.cpp 'PendingRequest f() {\n    return StartRestGet ("pacientes");\n}'
expect fail src/shell/caso3.h 'inline void f() { RestGet("agendas"); }'
expect pass src/views/consultas/caso4.cpp '// RestGet("x") named in a comment\nvoid f() { Ler("x"); TLeituraEmCurso l("y"); }'
run reads

# Labels, message boxes and tooltips outside the kit and the dialog seam, however they are spelt.
expect fail src/views/pacientes/caso1.cpp 'void f(QWidget* w) { auto* l = new QLabel(nome, w); }'
expect fail src/views/prontuario/caso2.cpp 'void f(QWidget* w) {\n    lbl = Novo < QLabel >(w, "lblNome");\n}'
expect fail src/shell/caso3.cpp 'void f() { QMessageBox::information(nullptr, "x", nome); }'
expect fail src/componentes/caso4.cpp 'void f(QTableWidgetItem* i) { i->setToolTip (nome); }'
expect fail src/core/caso5.h 'inline void f(QWidget* w) { QMessageBox caixa(w); }'
expect pass src/views/pacientes/caso6.cpp '// new QLabel and setToolTip( named in a comment\nvoid f(QWidget* w) { NovoRotulo(w, "lbl", "new QLabel"); Dica(w, nome); QLabel* l = nullptr; }'
expect fail src/views/prontuario/caso7.cpp 'class TTitulo : public QLabel {\n    using QLabel::QLabel;\n};'
expect fail src/views/exames/caso8.h 'struct TAviso : QFrame, protected QLabel {};'
expect fail src/views/exames/caso9.cpp 'TAviso::TAviso(QWidget* w)\n    : QLabel(texto, w) {}'
expect fail src/shell/caso10.cpp 'TAviso::TAviso(QWidget* w) : QObject(w), QLabel{w} {}'
expect pass src/views/prontuario/caso11.cpp 'class TTitulo : public TRotuloSimples {\n    TTitulo(QWidget* w) : TRotuloSimples(texto, w), m_l(QLabel(w).sizeHint()) {}\n};'
expect fail src/views/pacientes/caso7.cpp 'void f(QWidget* w) {\n    auto* l = new\n        QLabel(nome, w);\n}'
expect fail src/views/pacientes/caso8.cpp 'void f(QWidget* w) {\n    w->setToolTip\n        (nome);\n}'
run markup

# The toolkit's spin boxes outside the kit, however they are spelt: a window's number box is the
# kit's, which reads "1.5" by the entry rule.
expect fail src/views/estoque/caso1.cpp 'void f(QWidget* w) { caixa = Novo<QSpinBox>(w, "edtQuantidade"); }'
expect fail src/views/pagamentos/caso2.h 'class QDoubleSpinBox;\nstruct TCaso2 {\n    QDoubleSpinBox* edtValor = nullptr;\n};'
expect fail src/shell/caso3.cpp 'void f(QObject* o) { if (auto* c = qobject_cast< QSpinBox *>(o)) c->setValue(1); }'
expect fail src/core/caso4.cpp '#include <QSpinBox>'
expect pass src/views/estoque/caso5.cpp '// Novo<QSpinBox> named in a comment\nvoid f(QWidget* w) { NovoNumero(w, "edtQuantidade", 0); const char* t = "QDoubleSpinBox"; }'
expect pass src/componentes/caso6.h 'class TCaso6 : public QDoubleSpinBox {};'
expect fail src/views/estoque/caso7.cpp 'void f(QWidget* w) {\n    caixa = Novo<\n        QDoubleSpinBox\n    >(w, "edtValor");\n}'
expect fail src/views/estoque/caso8.cpp 'TCaso8::TCaso8(QWidget* w) : m_caixa(new QSpinBox(w)) {}'
run spinboxes

# A grid's width weights in a list by position, however it is spelt: each weight is set on its
# column, where it moves with the column.
expect fail src/views/estoque/caso1.cpp 'void f(QTableView* g) { new TColunasNaLargura(g, {0, 3, 1}); }'
expect fail src/views/financeiro/caso2.cpp 'void f(QTableView* g) {\n    new TColunasNaLargura(\n        g,\n        Pesos);\n}'
expect fail tests/unit/tst_caso3.cpp 'void f(QTableView* g) { TColunasNaLargura colunas{g, QList<int>{2, 3}}; }'
expect pass src/views/cirurgia/caso4.cpp '// TColunasNaLargura(g, {0, 3}) named in a comment\nvoid f() { new TColunasNaLargura(Controle<QTableView>(w, "grid")); TColunasNaLargura c(g); }'
run widths

# What reads or converts the computer's local time, in src/ and tests/, however it is spelt.
expect fail src/core/caso1.cpp 'QDateTime f() { return QDateTime::currentDateTime(); }'
expect fail src/views/caso2.cpp 'QDate f() { return QDate::currentDate(); }'
expect fail tests/unit/tst_caso3.cpp 'QTime f() { return QTime::currentTime(); }'
expect fail src/core/caso4.cpp 'QDateTime f(const QDateTime& d) { return d.toLocalTime(); }'
expect fail src/views/caso5.cpp 'QDateTime f(QDate d) { return QDateTime(d, QTime(9, 0), Qt :: LocalTime); }'
expect fail src/platform/caso6.cpp 'QTimeZone f() { return QTimeZone::systemTimeZone(); }'
expect fail src/views/caso7.cpp 'QDateTime f(QDate d) { return d.startOfDay(); }'
expect fail tests/gui/tst_caso8.cpp 'QDateTime f(QDate d) { return d.endOfDay( ); }'
expect fail tests/wire/tst_caso9.cpp 'QDateTime f(QDate d) { return QDateTime(d, QTime(0, 0)); }'
expect fail src/core/caso10.cpp 'void f(QDate dia) {\n    const QDateTime prazo(\n        dia.addDays(1),\n        QTime(12, 0));\n}'
expect fail src/views/caso11.cpp 'QDateTime f(QDate d) { return QDateTime{d, QTime(g(1, 2), 0)}; }'
expect fail src/views/caso12.h 'class QDateTimeEdit;\nstruct TCaso12 {\n    QDateTimeEdit* caixa = nullptr;\n};'
expect fail tests/gui/tst_caso13.cpp 'void f(QWidget* frm) { Controle<QDateTimeEdit>(frm, "dtHorario")->setTime(QTime(9, 0)); }'
# The clinic's zone, a declaration, UTC, and what comments and texts say.
expect pass src/views/caso14.cpp 'QDateTime f(QDate d, QTime t) { return QDateTime(d, t, fusohorario::Zona()); }'
expect pass src/views/caso15.cpp 'QDateTime Junta(const QDate& dia, const QTime& hora);\nQDateTime Utc(QDate d, QTime t) { return QDateTime(d, t, Qt::UTC); }\nQDateTime Agora() { return QDateTime::currentDateTimeUtc().toTimeZone(fusohorario::Zona()); }\nQDateTime Inicio(QDate d) { return d.startOfDay(fusohorario::Zona()); }\nauto g = [](QDate d) -> QDateTime { return Inicio(d), Agora(); };'
expect pass src/core/caso16.cpp '// QDate::currentDate() and QDateTime(d, t) in a comment\nconst char* t = "QDateTime::currentDateTime() startOfDay()";\n/* QDateTimeEdit\n   toLocalTime() */'
# A file of the allow-list, with its reason.
printf 'tests/unit/tst_caso17.cpp reads the day of the computer on purpose\n' >>"$COPY/scripts/zone-allowed.txt"
expect pass tests/unit/tst_caso17.cpp 'QDate f() { return QDate::currentDate(); }'
run zone

# Formatting.
expect fail src/core/caso1.cpp 'int  f( ) {return 1 ;}'
run format

# The build's include roots: a folder of src/ is reachable from a library exactly when its row
# of cmake/layers.txt names it (its own folder included).
while read -r library allowed; do
    # The areas of views share the include root of views.
    case "$library" in '' | '#'* | */*) continue ;; esac
    probe="$COPY/probe_$library.cpp"
    : >"$probe"
    for folder in $(ls "$SOURCE/src"); do
        header="$(cd "$SOURCE/src/$folder" 2>/dev/null && find . -name '*.h' | sort | head -1)"
        [ -n "$header" ] || continue
        expected=0
        for a in "$library" $allowed; do [ "$a" = "$folder" ] && expected=1; done
        printf '#if __has_include("%s") != %s\n#error "%s -> %s"\n#endif\n' \
            "$folder/${header#./}" $expected "$library" "$folder" >>"$probe"
    done
    if ! errors="$("$CXX" -E -I "$ROOTS/$library" "$probe" 2>&1 >/dev/null)"; then
        fail "the include root of $library: $(grep -o '".* -> .*"' <<<"$errors" | paste -sd' ')"
    fi
done <"$SOURCE/cmake/layers.txt"

# The build refuses what the roots leave out: a file of a library that names a folder its row
# does not give compiles no further than that include, while what the row allows compiles.
QT_HEADERS="$(dirname "${QT_WIDGETS_INCLUDE:-$(qtpaths6 --query QT_INSTALL_HEADERS)/QtWidgets}")"
qt_flags=(-I "$QT_HEADERS")
for d in "$QT_HEADERS"/Qt*; do qt_flags+=(-I "$d"); done
compile() {
    printf '%b\n' "$2" >"$COPY/probe_build.cpp"
    "$CXX" -std=c++20 -fPIC -fsyntax-only "${qt_flags[@]}" -I "$ROOTS/$1" "$COPY/probe_build.cpp" 2>&1
}
while read -r library header; do
    if output="$(compile "$library" "#include \"$header\"")"; then
        fail "src/$library compiled an include of $header"
    elif ! grep -q "$header: No such file" <<<"$output"; then
        fail "src/$library refused $header for another reason: $(head -3 <<<"$output")"
    fi
done <<'CASES'
core shell/frmmain.h
core views/maindm.h
core componentes/kit.h
views shell/quadroagendas.h
shell app/startup.h
componentes core/signinstate.h
platform componentes/mcstringgrid.h
CASES
if ! output="$(compile core '#include "core/signinstate.h"\n#include "platform/dialogs.h"')"; then
    fail "src/core did not compile what it may include: $(head -3 <<<"$output")"
fi

# An include by a relative path finds its file beside the including one whatever the roots
# hold, and the header named here includes nothing of the project, so only the build's includes
# check stands in its way.
if ! cmake -S "$COPY" -B "$COPY/build" -G Ninja -DCMAKE_CXX_COMPILER="$CXX" >"$COPY/configure.log" 2>&1; then
    fail "the copy did not configure: $(tail -3 "$COPY/configure.log")"
else
    printf '#include "../../shell/consultaselecionada.h"\n' >"$COPY/src/views/consultas/caso_relativo.cpp"
    if output="$(cmake --build "$COPY/build" --target views 2>&1)"; then
        fail "the build compiled views with src/views/consultas/caso_relativo.cpp including ../../shell/"
    elif ! grep -q "src/views/consultas/caso_relativo.cpp:1: includes ../../shell/consultaselecionada.h" <<<"$output"; then
        fail "the build refused the relative include for another reason: $(tail -3 <<<"$output")"
    fi
fi

[ $failures -eq 0 ] && echo "every violation refused, every allowed form accepted"
exit $((failures > 0))
