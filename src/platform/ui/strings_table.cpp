/*
 * Parses strings tables and answers lookups from a cache shared by the whole process. The parser
 * goes forward through the text once; a step that fails notes its problem and returns false or
 * nothing, and parse turns that into one message with a line number. A lookup gets its table from
 * the cache, which loads it on first use, and falls back to the key when there is no entry.
 */
#include "platform/ui/strings_table.h"

#include "platform/diagnostics/log.h"

#include <QFile>

#include <mutex>

namespace platform {
namespace {

class StringsTableParser {
public:
    explicit StringsTableParser(const QString &text) : m_text(text) {}

    std::optional<QHash<QString, QString>> parse(QString *error) {
        QHash<QString, QString> entries;
        // A byte order mark does not count as a space, so left in place it would be reported as
        // missing quoted text.
        if (!atEnd() && current() == QChar::ByteOrderMark)
            advance();
        while (skipBlanksAndComments() && !atEnd()) {
            auto key = quoted();
            if (!key || !expect('='))
                return failure(error);
            auto value = quoted();
            if (!value || !expect(';'))
                return failure(error);
            entries.insert(*key, *value);
        }
        // The loop ends both at the end of the text and at a comment left open; only the noted
        // problem tells them apart.
        if (!m_problem.isEmpty())
            return failure(error);
        return entries;
    }

private:
    bool atEnd() const { return m_position >= m_text.size(); }
    QChar current() const { return m_text.at(m_position); }
    bool startsWith(QStringView token) const {
        return QStringView(m_text).sliced(m_position).startsWith(token);
    }

    // False (with the problem noted) for a comment left open.
    bool skipBlanksAndComments() {
        while (!atEnd()) {
            if (current().isSpace()) {
                advance();
            } else if (startsWith(u"//")) {
                while (!atEnd() && current() != u'\n')
                    advance();
            } else if (startsWith(u"/*")) {
                // Kept so that the error names the line where the comment starts, not the last
                // line of the text. Quoted text does the same.
                const int line = m_line;
                advance(2);
                while (!atEnd() && !startsWith(u"*/"))
                    advance();
                if (atEnd()) {
                    m_line = line;
                    return note("comment not closed");
                }
                advance(2);
            } else {
                return true;
            }
        }
        return true;
    }

    std::optional<QString> quoted() {
        if (!skipBlanksAndComments())
            return std::nullopt;
        if (atEnd() || current() != u'"') {
            note("quoted text expected");
            return std::nullopt;
        }
        const int line = m_line;
        advance();
        QString result;
        while (!atEnd() && current() != u'"') {
            // The character after a backslash is consumed here, before the loop tests for a
            // closing quote, so a\"b reads as a"b. A backslash at the very end of the text falls
            // through to the "not closed" error.
            if (current() == u'\\') {
                advance();
                if (atEnd())
                    break;
                result += unescaped(current());
            } else {
                result += current();
            }
            advance();
        }
        if (atEnd()) {
            m_line = line;
            note("quoted text not closed");
            return std::nullopt;
        }
        advance();
        return result;
    }

    static QChar unescaped(QChar escaped) {
        switch (escaped.unicode()) {
        case u'n': return u'\n';
        case u't': return u'\t';
        case u'r': return u'\r';
        default: return escaped;
        }
    }

    bool expect(char16_t token) {
        if (!skipBlanksAndComments())
            return false;
        if (atEnd() || current() != token)
            return note(QStringLiteral("\"%1\" expected").arg(QChar(token)));
        advance();
        return true;
    }

    // The position moves only through here, which keeps the line count right and stops at the end
    // of the text, so startsWith never slices beyond it.
    void advance(int count = 1) {
        for (; count > 0 && !atEnd(); --count) {
            if (current() == u'\n')
                ++m_line;
            ++m_position;
        }
    }

    bool note(const QString &problem) {
        m_problem = problem;
        return false;
    }

    std::nullopt_t failure(QString *error) const {
        if (error)
            *error = QStringLiteral("%1 on line %2").arg(m_problem).arg(m_line);
        return std::nullopt;
    }

    // A reference, not a copy: the text must outlive the parser.
    const QString &m_text;
    qsizetype m_position = 0;
    int m_line = 1;
    QString m_problem;
};

// The resources never change while the program runs, so each table is read once.
QHash<QString, QString> table(const QString &name) {
    static std::mutex lock;
    static QHash<QString, QHash<QString, QString>> tables;
    // Held while the file is read too, so threads asking for a new table at once load it only
    // once. The table is returned by value, so callers read it after the lock is gone.
    std::lock_guard guard(lock);
    if (auto found = tables.constFind(name); found != tables.constEnd())
        return *found;
    QHash<QString, QString> entries;
    QFile file(QStringLiteral(":/ui/%1.strings").arg(name));
    if (!file.open(QIODevice::ReadOnly)) {
        QLOG_ERROR("unable to open strings table. name=[{}]", name.toStdString());
    } else {
        QString error;
        if (auto parsed = parseStringsTable(QString::fromUtf8(file.readAll()), &error))
            entries = std::move(*parsed);
        else
            QLOG_ERROR("unable to parse strings table. name=[{}] error=[{}]", name.toStdString(),
                       error.toStdString());
    }
    // A failed load is stored as an empty table, so later lookups do not open the file again.
    tables.insert(name, entries);
    return entries;
}

} // namespace

std::optional<QHash<QString, QString>> parseStringsTable(const QString &text, QString *error) {
    return StringsTableParser(text).parse(error);
}

QString localizedString(const QString &key, const QString &tableName) {
    return table(tableName).value(key, key);
}

} // namespace platform
