#pragma once

#include "core/gravacao.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QDateTime;
class QLabel;
class TMemoryTable;

// Every operation on the patients' exam files: the bytes in the back end's storage (bucket
// "exames", one folder per patient) and the `exames` row that says whose file it is and which
// exam it shows. The main window holds the one instance of the run; the exam panels and the
// record window use it.
//
// Downloads go to "temp" in the user's own cache folder, readable by that user only: the
// program's folder is not writable once installed, and patients' exams must not lie where
// other users of the computer read them.
class TExamesController {
public:
    // The exam names offered for a file's description, in the clinic's order; absent until
    // Gerar_Lista_de_exames.
    std::unique_ptr<QStringList> ListaDeExames;
    void Gerar_Lista_de_exames();

    // Uploads the file at `Arquivo` as folder/<its file name> of the bucket and records it.
    // `index` (from 0) is the file's place in the batch, for the progress text. A refused upload
    // is reported and records nothing; the caller goes on with the next file.
    void UploadArquivo(qint32 index, qint32 pacienteId, const QString& bucket,
                       const QString& folder, const QString& Arquivo, QLabel* panel) const;
    // Records an uploaded file: the storage's "Id" and "Key" are read from its reply.
    void Insert_Exame(qint32 pacienteId, const QString& descricao, const QDateTime& data,
                      const QString& bucket, const QByteArray& reply) const;
    // How the write routine saves an exam's row and names it.
    static const TTabelaGravada& TabelaDeExames();
    // The date and description of the current row of a table of exams, as typed, into its row as
    // it was loaded.
    TGravacao Salvar_Exame(const TMemoryTable& exames) const;
    // Downloads a stored file to CaminhoLocal(storage_key); true exactly when the storage
    // answered 200 and the whole file came. A failed download, refused or cut off midway,
    // leaves an earlier copy of the file as it was.
    bool BaixarArquivo(const QString& storage_key, QLabel* panel) const;
    // Opens a downloaded file with the system's default application, when its type is one the
    // program opens; otherwise says why not.
    void AbrirArquivo(const QString& FileName) const;
    // Downloads and opens one exam's file; a failed download shows the message of the screens.
    void AbrirExame(const QString& storage_key, QLabel* panel) const;
    // The same for every row of a table of exam files, first to last; a failed download is
    // told and the next row follows.
    void AbrirTodos(const TMemoryTable& exames, QLabel* panel) const;
    // Deletes one stored file: the storage's status, none when the key was refused and nothing
    // was sent. Throws TransportError when the storage cannot be reached.
    std::optional<int> ApagarArquivo(const QString& storage_key, QLabel* panel) const;
    // Deletes the `exames` row of the current row of a table of exams, as it was loaded.
    TGravacao Apagar_Exame(const TMemoryTable& exames) const;

    // The local folder downloads go to, created owner-only when missing.
    static QString PastaTemp();
    // Whether a storage key names a file of the exam bucket: first segment "exames", at least
    // one more, none empty, "." or "..".
    static bool ChaveValida(const QString& storage_key);
    // The key's last segment made safe as a local file name (no separators, reserved
    // characters or device names, no trailing dots or blanks); empty when the key is refused.
    static QString NomeLocal(const QString& storage_key);
    // PastaTemp() + NomeLocal(); empty when the key is refused.
    static QString CaminhoLocal(const QString& storage_key);
    // Document and image types only: pdf, jpg, jpeg, png, gif, bmp, tif, tiff, txt.
    static bool TipoPermitido(const QString& fileName);
    // The last path segment of a key ("exames/7/a b.pdf" -> "a b.pdf").
    static QString NomeDoArquivo(const QString& storage_key);
};
