#pragma once
// Layered image documents: a tree of groups and bitmap layers that the
// engine saves as a layered Photoshop document (version 1, 8-bit RGB with
// transparency), so that artists can open what the game assembles at run
// time (the character exporter writes under "exported/"). The tree is
// flattened into the document's bottom-to-top list of layer records; a group
// becomes a closing divider, its layers and its folder record. Main thread
// only.

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "orvel/Math2D.h"

namespace Kiln {
class MemoryImage;
}

namespace orvel::kiln {

class BasePSDLayer
{
public:
    virtual ~BasePSDLayer() = default;
    const std::string& name() const { return name_; }
    std::string& name() { return name_; }
    void set_name(const std::string& name) { name_ = name; }

private:
    std::string name_;
};

class PSDLayer : public BasePSDLayer
{
public:
    const boost::shared_ptr<Kiln::MemoryImage>& image() const { return image_; }
    void set_image(const boost::shared_ptr<Kiln::MemoryImage>& image) { image_ = image; }
    // The canvas position of the image's top-left pixel; anywhere.
    orvel::math::Point2<int> position() const { return {x_, y_}; }
    void set_position(const orvel::math::Point2<int>& at)
    {
        x_ = at.x;
        y_ = at.y;
    }
    bool visible() const { return visible_; }
    void set_visible(bool visible) { visible_ = visible; }
    uint8_t opacity() const { return opacity_; }
    void set_opacity(uint8_t opacity) { opacity_ = opacity; }

private:
    boost::shared_ptr<Kiln::MemoryImage> image_;
    int32_t x_ = 0;
    int32_t y_ = 0;
    bool visible_ = true;
    uint8_t opacity_ = 255;
};

class PSDLayersGroup : public BasePSDLayer
{
public:
    explicit PSDLayersGroup(const std::string& name = std::string()) { set_name(name); }
    bool visible() const { return visible_; }
    void set_visible(bool visible) { visible_ = visible; }
    // Appended on top of the layers already there.
    void add_layer(const boost::shared_ptr<BasePSDLayer>& layer) { layers_.push_back(layer); }
    size_t layers_count() const { return layers_.size(); }
    // Throws std::out_of_range ("invalid vector<T> subscript") past the end.
    const boost::shared_ptr<BasePSDLayer>& layer(size_t index) const;

private:
    bool visible_ = true;
    std::vector<boost::shared_ptr<BasePSDLayer>> layers_;
};

struct PSDLayerRecord
{
    std::string name;
    boost::shared_ptr<Kiln::MemoryImage> image;
    int32_t x = 0;
    int32_t y = 0;
    bool visible = true;
    uint8_t opacity = 255;
    bool group_start = false;
    bool group_end = false;
};

// Appends the node's records, bottom-most first.
void flatten_psd_layer(const boost::shared_ptr<BasePSDLayer>& node, std::vector<PSDLayerRecord>& list);
// The byte length of the layer info: from the layer count up to the last
// channel data.
uint32_t psd_layer_info_length(const std::vector<PSDLayerRecord>& list);
// Writes the document; nothing is reported when the file cannot be made.
void write_psd(int32_t width, int32_t height, const std::vector<PSDLayerRecord>& list,
               const std::string& path);
// Flattens the roots (bottom-most first) and writes them; an empty list
// writes no file.
void export_psd(int32_t width, int32_t height, const std::vector<boost::shared_ptr<BasePSDLayer>>& roots,
                const std::string& path);

} // namespace orvel::kiln
