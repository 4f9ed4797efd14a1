#include "platform/ui/save_panel.h"

#include "platform/runtime/dispatch.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <memory>
#include <utility>

namespace platform {

namespace {

const ScopedSavePanelAnswerer::Answer *g_answer = nullptr;

void configure(QFileDialog &panel, const std::string &name) {
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setFileMode(QFileDialog::AnyFile);
    panel.setOption(QFileDialog::DontConfirmOverwrite);
    // After the modes, which set the filter themselves.
    panel.setFilter(panel.filter() | QDir::Hidden);
    panel.selectFile(QFile::decodeName(QByteArray::fromStdString(name)));
    // Linux file managers keep no tags a panel could offer, so the panel has no tag field.
}

SavePanelAnswer chosenPath(const QFileDialog &panel) {
    const QStringList chosen = panel.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return QFile::encodeName(QFileInfo(chosen.front()).absoluteFilePath()).toStdString();
}

} // namespace

void beginSavePanelSheet(QWidget *window, const std::string &name,
                         std::function<void(SavePanelAnswer chosenPath)> completion) {
    if (g_answer) {
        dispatch::onMain([answer = *g_answer, name, completion = std::move(completion)] {
            completion(answer(name));
        });
        return;
    }

    // Its window's controller cancels it when the window closes while it is open.
    auto *panel = new QFileDialog(window);
    configure(*panel, name);
    // Whichever comes first answers: the panel's end, or its deletion with its window.
    auto pending = std::make_shared<std::function<void(SavePanelAnswer)>>(std::move(completion));
    QObject::connect(panel, &QDialog::finished, panel, [panel, pending](int result) {
        if (!*pending)
            return;
        const auto complete = std::exchange(*pending, nullptr);
        SavePanelAnswer answer;
        if (result == QDialog::Accepted)
            answer = chosenPath(*panel);
        panel->deleteLater();
        complete(std::move(answer));
    });
    QObject::connect(panel, &QObject::destroyed, [pending] {
        if (!*pending)
            return;
        // Not from inside the deletion of the window that held the panel.
        dispatch::onMain([complete = std::exchange(*pending, nullptr)] { complete(std::nullopt); });
    });
    panel->open();
}

ScopedSavePanelAnswerer::ScopedSavePanelAnswerer(Answer answer)
    : m_answer(std::move(answer)), m_previous(g_answer) {
    g_answer = &m_answer;
}

ScopedSavePanelAnswerer::~ScopedSavePanelAnswerer() {
    g_answer = m_previous;
}

} // namespace platform
