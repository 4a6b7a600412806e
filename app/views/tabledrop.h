// The table pane as the target of the strip's drags: the desktop's drag events become
// the view's drag-and-drop calls with the block the strip packed.
#pragma once

class BytesPayload;
class MaterialView;
class QMimeData;

namespace TableDropTarget {
// Makes the view's window accept drops; false when it has no window.
bool Register(MaterialView& view);
// The strip's block (under its type) as the view reads it; empty when absent.
void Fill(const QMimeData& mime, BytesPayload& payload);
}  // namespace TableDropTarget
