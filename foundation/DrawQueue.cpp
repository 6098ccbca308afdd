/*
 * Records vertices, shapes and texts as items, then issues them grouped by texture, blend mode and
 * shader. begin() sets the target and empties the lists; the add() overloads build an Item, and
 * record() turns its extent into window pixels and drops it when it misses the viewport. Items
 * point by index into pool, texts and views, so those lists have to stay as they are until flush()
 * has drawn them. flush() sorts the items into batches, letting a draw move ahead of earlier ones
 * only where their bounds do not meet, then draws batch by batch and empties the items.
 */
#include "foundation/DrawQueue.h"

#include <SFML/Graphics/Font.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Pixels a draw may colour beyond its vertices' bounds: a line's half width and the rasteriser's rounding.
constexpr float reachMargin = 2;
// Where a draw without a texture samples a font page: the corner shared by four opaque white texels.
const sf::Vector2f whiteTexel(1, 1);

// A unit vector at right angles to p1-p2: (0, 0) to (10, 0) gives (0, 10), then (0, 1). Which side
// it points to depends on the order of the points, so keep() turns it outward afterwards.
sf::Vector2f computeNormal(sf::Vector2f p1, sf::Vector2f p2) {
    sf::Vector2f normal(p1.y - p2.y, p2.x - p1.x);
    const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y);
    // Two equal points have no direction; the zero vector is returned as it is instead of being
    // divided by 0.
    if (length != 0.f) {
        normal /= length;
    }
    return normal;
}

float dotProduct(sf::Vector2f a, sf::Vector2f b) {
    return a.x * b.x + a.y * b.y;
}

// Needs at least one vertex, which the callers check beforehand. Starting from the first vertex
// rather than from 0 keeps the origin out of the box.
sf::FloatRect pointBounds(const sf::Vertex* vertices, std::size_t count) {
    float left = vertices[0].position.x;
    float top = vertices[0].position.y;
    float right = left;
    float bottom = top;
    for (std::size_t i = 1; i < count; ++i) {
        left = std::min(left, vertices[i].position.x);
        top = std::min(top, vertices[i].position.y);
        right = std::max(right, vertices[i].position.x);
        bottom = std::max(bottom, vertices[i].position.y);
    }
    return {left, top, right - left, bottom - top};
}

sf::FloatRect grown(const sf::FloatRect& r, float by) {
    return {r.left - by, r.top - by, r.width + 2 * by, r.height + 2 * by};
}

// The smallest rectangle holding both. It may cover gaps that neither touches: boxes at x 0-10 and
// 90-100 join to 0-100.
sf::FloatRect joined(const sf::FloatRect& a, const sf::FloatRect& b) {
    const float left = std::min(a.left, b.left);
    const float top = std::min(a.top, b.top);
    const float right = std::max(a.left + a.width, b.left + b.width);
    const float bottom = std::max(a.top + a.height, b.top + b.height);
    return {left, top, right - left, bottom - top};
}

// Centre, size, rotation and viewport together fix where a view places a point, so views equal in
// all four can share one entry.
bool sameView(const sf::View& a, const sf::View& b) {
    return a.getCenter() == b.getCenter() && a.getSize() == b.getSize() &&
           a.getRotation() == b.getRotation() && a.getViewport() == b.getViewport();
}

// Under alpha blending without a shader, a colour of no opacity leaves the target as it was.
bool clearLeavesTarget(const sf::RenderStates& states) {
    // With alpha 0 the blend adds 0 x source to 1 x target. A shader may put out another colour
    // than the vertex's, so its draws are kept whatever their alpha.
    return states.blendMode == sf::BlendAlpha && !states.shader;
}

bool paintsNothing(const sf::Vertex* vertices, std::size_t count, const sf::RenderStates& states) {
    return clearLeavesTarget(states) &&
           std::all_of(vertices, vertices + count, [](const sf::Vertex& v) { return v.color.a == 0; });
}

} // namespace

// The target is held by pointer and must live until the flush. texts is not cleared: setting
// textCount to 0 frees its slots for later texts to be assigned into.
void DrawQueue::begin(sf::RenderTarget& drawn) {
    target = &drawn;
    views.clear();
    items.clear();
    pool.clear();
    textCount = 0;
    pages.clear();
}

// Looks at the last view alone, so views A, A, B, A give the indices 0, 0, 1, 2. Going back to an
// earlier view costs one more entry but no search.
std::size_t DrawQueue::currentView() {
    const sf::View& view = target->getView();
    if (views.empty() || !sameView(views.back(), view)) {
        views.push_back(view);
    }
    return views.size() - 1;
}

// The caller reads pool.size() or textCount into item.first before this call and stores the data
// only after true comes back. A dropped draw therefore leaves no vertices behind and the next one
// starts at the same index.
bool DrawQueue::record(Item item, const sf::FloatRect& local) {
    const sf::View& view = views[item.view];
    // the draw's corners in window pixels, as the view places them
    const sf::FloatRect placed = item.states.transform.transformRect(local);
    const sf::IntRect port = target->getViewport(view);
    const sf::Transform& toClip = view.getTransform();
    // All four corners are needed because a rotated view can make any of them the outermost one.
    const sf::Vector2f corners[4] = {{placed.left, placed.top},
                                     {placed.left + placed.width, placed.top},
                                     {placed.left, placed.top + placed.height},
                                     {placed.left + placed.width, placed.top + placed.height}};
    float left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < 4; ++i) {
        const sf::Vector2f ndc = toClip.transformPoint(corners[i]);
        // Clip coordinates run from -1 to 1 with y upwards, window pixels downwards from the top,
        // hence 1 - y. In an 800 x 600 viewport at the origin, clip (0, 0.5) becomes x = 1 / 2 x
        // 800 = 400 and y = 0.5 / 2 x 600 = 150.
        const float x = (ndc.x + 1.f) / 2.f * static_cast<float>(port.width) + static_cast<float>(port.left);
        const float y = (1.f - ndc.y) / 2.f * static_cast<float>(port.height) + static_cast<float>(port.top);
        left = i == 0 ? x : std::min(left, x);
        right = i == 0 ? x : std::max(right, x);
        top = i == 0 ? y : std::min(top, y);
        bottom = i == 0 ? y : std::max(bottom, y);
    }
    // The margin makes bounds err on the large side: too large merely holds back a reordering,
    // while too small could swap two draws that share a pixel.
    const sf::FloatRect reach = grown({left, top, right - left, bottom - top}, reachMargin);
    // nothing is drawn outside the viewport
    if (!reach.intersects(sf::FloatRect(port), item.bounds)) {
        return false;
    }
    items.push_back(item);
    return true;
}

void DrawQueue::add(const sf::Vertex* vertices, std::size_t count, sf::PrimitiveType type,
                    const sf::RenderStates& states) {
    // The count is tested before pointBounds(), which reads the first vertex.
    if (!target || !vertices || count == 0 || paintsNothing(vertices, count, states)) {
        return;
    }
    if (record({Kind::vertices, pool.size(), count, type, states, currentView(), {}},
               pointBounds(vertices, count))) {
        pool.insert(pool.end(), vertices, vertices + count);
    }
}

void DrawQueue::keep(const sf::Shape& shape, KeptShape& kept) {
    // the fill and outline vertices the shape itself makes (sf::Shape::update), so that each draw is the
    // shape's own
    std::vector<sf::Vertex>& fill = kept.fill;
    std::vector<sf::Vertex>& outline = kept.outline;
    const std::size_t count = shape.getPointCount();
    kept.texture = shape.getTexture();
    if (count < 3) {
        fill.clear();
        outline.clear();
        return;
    }
    // Laid out for a triangle fan: the centre, the points, then the first point again to close it.
    // A shape of 4 points takes 6 vertices.
    fill.assign(count + 2, sf::Vertex());
    for (std::size_t i = 0; i < count; ++i) {
        fill[i + 1].position = shape.getPoint(i);
    }
    fill[count + 1].position = fill[1].position;
    fill[0].position = fill[1].position;
    const sf::FloatRect inside = pointBounds(fill.data(), fill.size());
    fill[0].position = {inside.left + inside.width / 2, inside.top + inside.height / 2};
    const sf::FloatRect rect(shape.getTextureRect());
    for (sf::Vertex& v : fill) {
        // Each vertex takes the texel at its relative place in the bounds: halfway across, with a
        // texture rectangle from 10 and 50 wide, gives 10 + 50 x 0.5 = 35. A shape without width
        // or height uses ratio 0 and avoids dividing by 0.
        const float xratio = inside.width > 0 ? (v.position.x - inside.left) / inside.width : 0;
        const float yratio = inside.height > 0 ? (v.position.y - inside.top) / inside.height : 0;
        v.texCoords = {rect.left + rect.width * xratio, rect.top + rect.height * yratio};
        v.color = shape.getFillColor();
    }

    const float thickness = shape.getOutlineThickness();
    if (thickness == 0.f) {
        outline.clear();
        return;
    }
    // A strip of pairs, one vertex on the shape's edge and one pushed out by the thickness, with
    // the first pair repeated at the end: 4 points give 10 vertices.
    outline.assign((count + 1) * 2, sf::Vertex());
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t index = i + 1;
        // The neighbours wrap round: before the first point comes the last, and after the last
        // comes the closing copy in fill[count + 1].
        const sf::Vector2f p0 = i == 0 ? fill[count].position : fill[index - 1].position;
        const sf::Vector2f p1 = fill[index].position;
        const sf::Vector2f p2 = fill[index + 1].position;
        sf::Vector2f n1 = computeNormal(p0, p1);
        sf::Vector2f n2 = computeNormal(p1, p2);
        // outward, whichever way round the points go
        if (dotProduct(n1, fill[0].position - p1) > 0) {
            n1 = -n1;
        }
        if (dotProduct(n2, fill[0].position - p1) > 0) {
            n2 = -n2;
        }
        // Stretches the summed normals so that both edges keep the full thickness at the corner.
        // At a right angle, (1, 0) and (0, 1) give factor 1 and the offset (1, 1); on a straight
        // run the factor is 2 and the offset is the plain normal.
        const float factor = 1.f + (n1.x * n2.x + n1.y * n2.y);
        const sf::Vector2f normal = (n1 + n2) / factor;
        outline[i * 2 + 0].position = p1;
        outline[i * 2 + 1].position = p1 + normal * thickness;
    }
    outline[count * 2 + 0].position = outline[0].position;
    outline[count * 2 + 1].position = outline[1].position;
    for (sf::Vertex& v : outline) {
        v.color = shape.getOutlineColor();
    }
}

void DrawQueue::add(const sf::Shape& shape) {
    // scratch is overwritten by each shape and keeps its storage, and add() copies its vertices
    // into the pool, so nothing refers to it afterwards.
    keep(shape, scratch);
    add(scratch, shape.getTransform(), shape.getFillColor(), shape.getOutlineColor());
}

void DrawQueue::add(const KeptShape& shape, const sf::Transform& transform, sf::Color fill,
                    sf::Color outline) {
    sf::RenderStates states(transform);
    states.texture = shape.texture;
    addColoured(shape.fill, states, sf::TriangleFan, fill);
    // The outline is plain colour. It is recorded after the fill, so where the two meet it is
    // painted on top.
    states.texture = nullptr;
    addColoured(shape.outline, states, sf::TriangleStrip, outline);
}

void DrawQueue::addColoured(const std::vector<sf::Vertex>& vertices, const sf::RenderStates& states,
                            sf::PrimitiveType type, sf::Color colour) {
    // The colour handed in is tested, not the vertices' own, because those still hold what the
    // shape had when it was kept and are overwritten in the pool below.
    if (!target || vertices.empty() || (colour.a == 0 && clearLeavesTarget(states))) {
        return;
    }
    if (record({Kind::vertices, pool.size(), vertices.size(), type, states, currentView(), {}},
               pointBounds(vertices.data(), vertices.size()))) {
        const std::size_t first = pool.size();
        pool.insert(pool.end(), vertices.begin(), vertices.end());
        for (std::size_t i = first; i < pool.size(); ++i) {
            pool[i].color = colour;
        }
    }
}

void DrawQueue::add(const sf::Text& text) {
    const sf::Font* font = text.getFont();
    if (!target || !font || font->getInfo().family.empty() || text.getString().isEmpty()) {
        return;
    }
    const bool outlined = text.getOutlineThickness() != 0 && text.getOutlineColor().a != 0;
    if (text.getFillColor().a == 0 && !outlined) {
        return;
    }
    // laid out here, so that its glyphs join the font page in the order the drawing asked for them
    // the glyph quads reach one texel of padding beyond the glyphs, grown by the text's own scale
    const sf::FloatRect bounds = text.getTransform().transformRect(grown(text.getLocalBounds(), 1));
    // Writes into the slot at textCount, reusing a text left from an earlier frame where there is
    // one. The slot counts as taken only once record() accepts it; otherwise the next text
    // overwrites it.
    if (textCount == texts.size()) {
        texts.push_back(text);
    } else {
        texts[textCount] = text;
    }
    const sf::Texture* page = &font->getTexture(text.getCharacterSize());
    if (!isPage(page)) {
        pages.push_back(page);
    }
    sf::RenderStates states;
    states.texture = page;
    // The bounds already include the text's transform, so the states carry none; a second one
    // would shift the recorded reach.
    if (record({Kind::text, textCount, 0, sf::Triangles, states, currentView(), {}}, bounds)) {
        ++textCount;
    }
}

bool DrawQueue::isPage(const sf::Texture* texture) const {
    return texture && std::find(pages.begin(), pages.end(), texture) != pages.end();
}

bool DrawQueue::fits(const Batch& batch, const Item& item) const {
    // Blend mode and shader have to match exactly; the texture alone has some leeway below.
    if (!(batch.blend == item.states.blendMode) || batch.shader != item.states.shader) {
        return false;
    }
    const sf::Texture* texture = item.states.texture;
    if (texture == batch.texture) {
        return true;
    }
    // A shader may read the texture itself, so a page cannot stand in for no texture here.
    if (item.states.shader) {
        return false;
    }
    // a draw without a texture takes a page's white; a batch of such draws takes any page
    return texture == nullptr ? isPage(batch.texture) : batch.texture == nullptr && isPage(texture);
}

void DrawQueue::flush() {
    // Reset before the target is checked, so a flush without begin() reports 0 for both counts.
    runs = 0;
    draws = 0;
    if (!target) {
        return;
    }
    batches.clear();
    for (std::size_t index = 0; index < items.size(); ++index) {
        const Item& item = items[index];
        // after the last batch holding a draw it overlaps; in the first batch from there it fits
        std::size_t start = 0;
        // Goes backwards to the latest batch that holds an overlapping draw. That batch itself may
        // still take the item, since it is appended behind the draw it overlaps; with no overlap
        // the search for a fit starts at batch 0.
        for (std::size_t b = batches.size(); b-- > 0;) {
            const Batch& batch = batches[b];
            if (!batch.reach.intersects(item.bounds)) {
                continue;
            }
            // reach may span gaps between its items, so a hit there is confirmed against the
            // single bounds.
            const bool overlaps = std::any_of(batch.items.begin(), batch.items.end(), [&](std::size_t other) {
                return items[other].bounds.intersects(item.bounds);
            });
            if (overlaps) {
                start = b;
                break;
            }
        }
        std::size_t chosen = batches.size();
        for (std::size_t b = start; b < batches.size(); ++b) {
            if (fits(batches[b], item)) {
                chosen = b;
                break;
            }
        }
        if (chosen == batches.size()) {
            Batch fresh;
            fresh.texture = item.states.texture;
            fresh.blend = item.states.blendMode;
            fresh.shader = item.states.shader;
            // Starts from the item's own bounds, as joining with an empty rectangle would stretch
            // the reach to (0, 0).
            fresh.reach = item.bounds;
            batches.push_back(std::move(fresh));
        }
        Batch& batch = batches[chosen];
        // A batch begun by untextured draws adopts the first font page that joins it, and from
        // then on takes that page's draws and untextured ones.
        if (!batch.texture) {
            batch.texture = item.states.texture;
        }
        batch.items.push_back(index);
        batch.reach = joined(batch.reach, item.bounds);
    }

    const sf::View kept = target->getView();
    // No item has this index, so the first draw sets its view whatever the target has now.
    std::size_t view = views.size();
    const sf::Texture* bound = nullptr;
    for (const Batch& batch : batches) {
        for (const std::size_t index : batch.items) {
            Item& item = items[index];
            if (item.view != view) {
                view = item.view;
                target->setView(views[view]);
            }
            sf::RenderStates states = item.states;
            if (item.kind == Kind::text) {
                target->draw(texts[item.first], sf::RenderStates::Default);
            } else {
                // Changes the copied states and the pool's texture coordinates, so an untextured
                // draw keeps the page bound and still comes out in its plain vertex colour.
                if (!states.texture && batch.texture) {
                    states.texture = batch.texture;
                    for (std::size_t i = item.first; i < item.first + item.count; ++i) {
                        pool[i].texCoords = whiteTexel;
                    }
                }
                target->draw(&pool[item.first], item.count, item.type, states);
            }
            // Textures A, A, B, A count as 3 runs in 4 draws.
            runs += draws == 0 || states.texture != bound ? 1 : 0;
            bound = states.texture;
            ++draws;
        }
    }
    target->setView(kept);
    // views and pages stay, so more draws can be added for the same target without another
    // begin().
    items.clear();
    pool.clear();
    textCount = 0;
}
