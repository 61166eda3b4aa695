#include "graphics/YPFFiller.h"

#include "app/PaneManLink.h"
#include "graphics/ByteSource.h"
#include "graphics/Image.h"
#include "graphics/YPFImages.h"

void YPFFillerBase::Run() {
    ImagePool* pool = ImagePool::Instance();
    if (!pool || !pool->TouchAndLock(handle_)) return;
    ImageArray& array = *handle_.array;
    const YPFFrame* frame = images_->GetFrame(object_, frame_);
    const ByteSource* source = images_->GetSource();
    Image* image = array.GetImage(index_);
    bool ok = frame && source;
    switch (kind_) {
        case Kind::Full:
            array.SetState(index_, ImageArray::kFilling);
            ok = ok && image->ReadAlphaRows(*source, *frame) &&
                 image->DecodePixels(*source, *frame, images_->GetDepthCellSize(), images_->GetPalette());
            array.SetState(index_, ok ? ImageArray::kComplete : ImageArray::kFailed);
            break;
        case Kind::Alpha:
            array.SetState(index_, ImageArray::kFilling);
            // Readers get a copy of the runs; the image itself stays the loader's until complete.
            ok = ok && image->ReadAlphaRows(*source, *frame);
            if (ok) {
                array.PublishRuns(index_, image->CopyRuns());
            } else {
                array.SetState(index_, ImageArray::kFailed);
            }
            break;
        case Kind::Pixels:
            // Its runs were refused: the image stays failed. A refused colour pass only marks the
            // image failed; the runs-only copy a drawer may hold is left as it is.
            if (array.GetState(index_) != ImageArray::kRunsRead) break;
            ok = ok && image->DecodePixels(*source, *frame, images_->GetDepthCellSize(), images_->GetPalette());
            array.SetState(index_, ok ? ImageArray::kComplete : ImageArray::kFailed);
            break;
    }
    // The frames drawn while it was loading went without it (or with its runs only); an image
    // no frame asked for yet (a preload) needs none. Taken under the lock: once let go, the
    // array may be dropped.
    const bool wanted = array.TakeWanted(index_);
    array.Unlock();
    if (wanted && pool->IsLoaderThread()) PaneManLink::RequestFrame(FrameAsker::Image);
}
