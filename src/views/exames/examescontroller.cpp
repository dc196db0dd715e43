#include "views/exames/examescontroller.h"

#include "core/relogio.h"
#include "core/rest.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSaveFile>
#include <QStandardPaths>

#include <stdexcept>

namespace {

const QString Bucket = QStringLiteral("exames");

constexpr QFile::Permissions SoODono = QFile::ReadOwner | QFile::WriteOwner;

// Shows the progress panel for one transfer, after letting the window repaint, and hides it
// again however the transfer ends.
class TTransferencia {
public:
    TTransferencia(QLabel* panel, const QString& texto) : m_panel(panel) {
        if (!m_panel)
            return;
        m_panel->setText(texto);
        m_panel->show();
        m_panel->raise();
        m_panel->repaint();
    }
    ~TTransferencia() {
        if (m_panel)
            m_panel->hide();
    }
    TTransferencia(const TTransferencia&) = delete;
    TTransferencia& operator=(const TTransferencia&) = delete;

private:
    QLabel* m_panel;
};

// The storage's status for a refusal: older hosted versions answer 400 and put the real code
// in the body's "statusCode".
int StatusDoArmazenamento(const RestResponse& r) {
    if (r.status == 400) {
        bool ok = false;
        const int noCorpo = JsonText(JsonParseObject(r.body), "statusCode").toInt(&ok);
        if (ok)
            return noCorpo;
    }
    return r.status;
}

bool NomeReservadoDoWindows(const QString& nome) {
    static const QStringList Reservados = {
        "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
        "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    return Reservados.contains(nome.section(u'.', 0, 0).trimmed(), Qt::CaseInsensitive);
}

} // namespace

void TExamesController::Gerar_Lista_de_exames() {
    ListaDeExames = std::make_unique<QStringList>(
        QStringList{"Biometria óptica", "Biometria ultrasônica", "Cálculo de LIO",
                    "Ecografia ocular", "Microscopia especular", "OCT - glaucoma", "OCT - retina",
                    "OCT - córnea", "Paquimetria ultrasônica", "Pentacam", "Refrativa",
                    "Retinografia", "Topografia de córnea", "UBM"});
}

void TExamesController::UploadArquivo(qint32 index, qint32 pacienteId, const QString& bucket,
                                      const QString& folder, const QString& Arquivo,
                                      QLabel* panel) const {
    const TTransferencia transferencia(panel,
                                       "Fazendo upload do arquivo " + QString::number(index + 1));
    const QString nome = QFileInfo(Arquivo).fileName();
    try {
        QFile arquivo(Arquivo);
        if (!arquivo.open(QIODevice::ReadOnly))
            throw std::runtime_error(arquivo.errorString().toStdString());
        // Read from the file as it goes out: a large exam is never whole in memory.
        const RestResponse r = StorageUpload(bucket + "/" + folder + "/" + nome, &arquivo);
        if (r.status == 200) {
            Insert_Exame(pacienteId, QString(), relogio::Agora(), bucket, r.body);
        } else if (StatusDoArmazenamento(r) == 409) {
            Dialogs::Message("Já existe um exame com o arquivo " + nome + " para este paciente.");
        } else {
            Dialogs::Message("Erro ao enviar o arquivo " + nome + ": " + QString::number(r.status) +
                             " " + JsonText(JsonParseObject(r.body), "message"));
        }
    } catch (const std::exception& erro) {
        Dialogs::Message("Erro: " + QString::fromUtf8(erro.what()));
    }
}

void TExamesController::Insert_Exame(qint32 pacienteId, const QString& descricao,
                                     const QDateTime& data, const QString& bucket,
                                     const QByteArray& reply) const {
    const QJsonObject resposta = JsonParseObject(reply);
    const QByteArray corpo = JsonObjectWriter::Spaced()
                                 .integer("paciente_id", pacienteId)
                                 .text("descricao", descricao)
                                 .date("data", data.date())
                                 .text("bucket", bucket)
                                 .text("storage_id", JsonText(resposta, "Id"))
                                 .text("storage_key", JsonText(resposta, "Key"))
                                 .toJson();
    AvisarGravacao(InserirLinha(TabelaDeExames(), corpo), "Não foi possível registrar o exame.");
}

const TTabelaGravada& TExamesController::TabelaDeExames() {
    static const TTabelaGravada tabela{
        .tabela = "exames",
        .este = "Este exame",
        .colunas = {{.membro = "data", .rotulo = "Data", .tipo = TTipoDeColuna::Data},
                    {.membro = "descricao", .rotulo = "Descrição"}}};
    return tabela;
}

namespace {

const bool tabelaDeExamesRegistrada = RegistrarTabela(&TExamesController::TabelaDeExames);

} // namespace

TGravacao TExamesController::Salvar_Exame(const TMemoryTable& exames) const {
    return GravarLinha(TabelaDeExames(), LinhaCarregada(exames, TabelaDeExames()),
                       JsonObjectWriter::Spaced()
                           .date("data", exames.field("data").asDate())
                           .text("descricao", exames.field("descricao").asString())
                           .toJson());
}

bool TExamesController::BaixarArquivo(const QString& storage_key, QLabel* panel) const {
    const TTransferencia transferencia(panel, "Fazendo download do arquivo...");
    const QString destino = CaminhoLocal(storage_key);
    if (destino.isEmpty())
        return false;
    try {
        // Written as it comes; the earlier copy is replaced only by a whole new one, and stays
        // as it was when the storage refuses or the transfer breaks off.
        QSaveFile arquivo(destino);
        if (!arquivo.open(QIODevice::WriteOnly))
            throw std::runtime_error(arquivo.errorString().toStdString());
        const RestResponse r = StorageDownload("authenticated/" + storage_key, &arquivo);
        if (r.status != 200)
            return false;
        if (!arquivo.commit())
            throw std::runtime_error(arquivo.errorString().toStdString());
        QFile::setPermissions(destino, SoODono);
        return true;
    } catch (const std::exception& erro) {
        Dialogs::Message("Erro: " + QString::fromUtf8(erro.what()));
        return false;
    }
}

void TExamesController::AbrirArquivo(const QString& FileName) const {
    if (!TipoPermitido(FileName)) {
        Dialogs::Message("Por segurança, o programa não abre arquivos deste tipo: " +
                         QFileInfo(FileName).fileName());
        return;
    }
    Dialogs::OpenWithDefaultApp(FileName);
}

void TExamesController::AbrirExame(const QString& storage_key, QLabel* panel) const {
    // A type the program will not open is not fetched either.
    if (ChaveValida(storage_key) && !TipoPermitido(NomeDoArquivo(storage_key))) {
        AbrirArquivo(NomeDoArquivo(storage_key));
        return;
    }
    if (BaixarArquivo(storage_key, panel))
        AbrirArquivo(CaminhoLocal(storage_key));
    else
        Dialogs::Message("Erro ao baixar o arquivo. Tente novamente.");
}

void TExamesController::AbrirTodos(const TMemoryTable& exames, QLabel* panel) const {
    for (int i = 0; i < exames.recordCount(); ++i)
        AbrirExame(exames.record(i).asString("storage_key"), panel);
}

std::optional<int> TExamesController::ApagarArquivo(const QString& storage_key,
                                                    QLabel* panel) const {
    if (!ChaveValida(storage_key))
        return std::nullopt;
    const TTransferencia transferencia(panel, "Apagando o arquivo...");
    try {
        return StatusDoArmazenamento(StorageDelete(storage_key));
    } catch (const TransportError& erro) {
        throw TransportError("Erro ao tentar apagar o arquivo: " + QString::fromUtf8(erro.what()),
                             erro.detail());
    }
}

TGravacao TExamesController::Apagar_Exame(const TMemoryTable& exames) const {
    return ApagarLinha(TabelaDeExames(), LinhaCarregada(exames, TabelaDeExames()));
}

QString TExamesController::PastaTemp() {
    const QString pasta =
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath("temp");
    if (!QFileInfo::exists(pasta)) {
        QDir().mkpath(pasta);
        QFile::setPermissions(pasta, SoODono | QFile::ExeOwner);
    }
    return pasta;
}

bool TExamesController::ChaveValida(const QString& storage_key) {
    const QStringList segmentos = storage_key.split(u'/');
    if (segmentos.size() < 2 || segmentos.first() != Bucket)
        return false;
    for (const QString& s : segmentos)
        if (s.isEmpty() || s == "." || s == "..")
            return false;
    return true;
}

QString TExamesController::NomeLocal(const QString& storage_key) {
    if (!ChaveValida(storage_key))
        return {};
    QString nome = NomeDoArquivo(storage_key);
    for (QChar& c : nome)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u"<>:\"/\\|?*").contains(c))
            c = u'_';
    // Windows drops trailing dots and blanks, which would make two keys one file.
    while (nome.endsWith(u'.') || nome.endsWith(u' '))
        nome.chop(1);
    if (nome.isEmpty())
        return {};
    if (NomeReservadoDoWindows(nome))
        nome.prepend(u'_');
    return nome;
}

QString TExamesController::CaminhoLocal(const QString& storage_key) {
    const QString nome = NomeLocal(storage_key);
    return nome.isEmpty() ? QString() : QDir(PastaTemp()).filePath(nome);
}

bool TExamesController::TipoPermitido(const QString& fileName) {
    static const QStringList Permitidos = {"pdf", "jpg", "jpeg", "png", "gif",
                                           "bmp", "tif", "tiff", "txt"};
    const QString nome = QFileInfo(fileName).fileName();
    const qsizetype ponto = nome.lastIndexOf(u'.');
    return ponto >= 0 && Permitidos.contains(nome.mid(ponto + 1).toLower());
}

QString TExamesController::NomeDoArquivo(const QString& storage_key) {
    return storage_key.section(u'/', -1);
}
