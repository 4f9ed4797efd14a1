#pragma once

#include <QUrl>
#include <QWidget>

#include <memory>
#include <vector>

/// Receives the files dropped on a FileDropDestination, off the main thread.
class FileDropDelegate {
public:
    virtual ~FileDropDelegate() = default;
    /// Local file URLs, in the order they were dropped; called on the background pool.
    virtual void dropped(std::vector<QUrl> files) = 0;
};

/// The view of a list window that files are dropped on. It takes a drag that carries at
/// least one local file URL, always as a copy, so a source never deletes the originals.
/// Other URLs (remote schemes, file URLs naming another host) are left out. The kept
/// files go to the delegate on the background pool; that task holds the view and the
/// delegate weakly, so a view deleted or a delegate let go of before it runs takes
/// nothing.
class FileDropDestination : public QWidget {
    Q_OBJECT
public:
    explicit FileDropDestination(QWidget *parent = nullptr);

    /// Who gets the dropped files. Main thread. It must not hold the window's
    /// controller: the window owns this view, and the pool holds the delegate while it
    /// takes the files.
    std::shared_ptr<FileDropDelegate> delegate;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
