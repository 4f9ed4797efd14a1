#include "utilities/utf8_text.h"

#include <QStringDecoder>

std::optional<std::string> utf8Text(QByteArrayView bytes) {
    // Stateless flags a truncated final sequence.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    // The decoder runs when its result becomes a QString.
    const QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return std::string(bytes.data(), static_cast<size_t>(bytes.size()));
}
