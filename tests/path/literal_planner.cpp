/*
 * Finds a grid path with A* over plain structures: a node pool, an open list kept sorted by f in a
 * ring buffer with the smallest f at the back, and a closed set in a chained hash table.
 * literal_search_path checks the endpoints, then calls seed and search on an AStarPlanner. Each
 * search step pops the back, scores up to eight neighbours and then closes the node. The path is
 * read back through parent links from the goal.
 */
#include "literal_planner.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// One reached cell: g is the cost so far and f is the open list's sort key. parent leads back
// towards the start, and bucket_next chains nodes that share a closed-set bucket.
struct Node {
    Node* parent;
    int32_t x, y;
    float f, g;
    Node* bucket_next;
};

// Hands out nodes from a fixed pool; releasing only steps back.
class NodeFactory {
public:
    explicit NodeFactory(int32_t count) : nodes_(static_cast<size_t>(count)) {}
    // Returns null once the pool is used up. width * height nodes suffice, because a fresh node is
    // only taken for a cell that is in neither set.
    Node* take() { return next_ < nodes_.size() ? &nodes_[next_++] : nullptr; }

private:
    std::vector<Node> nodes_;
    size_t next_ = 0;
};

// Closed set: (x & m) | ((y & m) << s) picks the bucket; lookups walk the bucket's chain.
class NodeHashTable {
public:
    explicit NodeHashTable(int32_t bits)
    {
        // Bits are capped at 24 and rounded down to even, so x and y get equal halves: 8 gives
        // shift 4, mask 15 and 256 buckets.
        bits = std::min(bits, 24) & ~1;
        shift_ = bits / 2;
        mask_ = (1 << shift_) - 1;
        buckets_.assign(size_t{1} << bits, nullptr);
    }
    bool insert(Node* node)
    {
        Node*& head = buckets_[bucket(node->x, node->y)];
        for (Node* n = head; n != nullptr; n = n->bucket_next)
            if (n == node) return false;
        node->bucket_next = head;
        head = node;
        return true;
    }
    Node* find(int32_t x, int32_t y) const
    {
        for (Node* n = buckets_[bucket(x, y)]; n != nullptr; n = n->bucket_next)
            if (n->x == x && n->y == y) return n;
        return nullptr;
    }
    void remove(Node* node)
    {
        // The node must be in its bucket's chain, since the walk stops only on reaching it.
        Node** link = &buckets_[bucket(node->x, node->y)];
        while (*link != node) link = &(*link)->bucket_next;
        *link = node->bucket_next;
    }

private:
    size_t bucket(int32_t x, int32_t y) const
    {
        // Only the low shift bits of each coordinate count: with shift 4, (17, 3) and (1, 3) share
        // bucket 1 | 3 << 4 = 49.
        return static_cast<size_t>((x & mask_) | ((y & mask_) << shift_));
    }
    std::vector<Node*> buckets_;
    int32_t shift_ = 0;
    int32_t mask_ = 0;
};

// A ring buffer of fixed capacity; inserting in the middle shifts the later entries back.
class FixedDeque {
public:
    explicit FixedDeque(int32_t capacity) : items_(static_cast<size_t>(capacity)) {}
    int32_t size() const
    {
        if (empty_) return 0;
        // A deque that is not empty with head_ == tail_ is full; capacity 4, head 3 and tail 0
        // give 4 + 0 - 3 = 1 entry.
        return head_ < tail_ ? tail_ - head_ : capacity() + tail_ - head_;
    }
    Node*& at(int32_t i) { return items_[static_cast<size_t>((head_ + i) % capacity())]; }
    Node* back() { return at(size() - 1); }
    void pop_back() { erase(size() - 1); }
    bool insert(int32_t position, Node* node)
    {
        int32_t n = size();
        if (n == capacity()) return false;
        if (position == 0) {
            head_ = (head_ + capacity() - 1) % capacity();
        } else {
            tail_ = (tail_ + 1) % capacity();
            for (int32_t i = n; i > position; --i) at(i) = at(i - 1);
        }
        // The first insert takes the front branch, since size is 0, and tail is then placed one
        // past the new head: capacity 4 and head 0 give head 3 and tail 0.
        if (empty_) tail_ = (head_ + 1) % capacity();
        empty_ = false;
        at(position) = node;
        return true;
    }
    void erase(int32_t position)
    {
        int32_t n = size();
        for (int32_t i = position; i + 1 < n; ++i) at(i) = at(i + 1);
        tail_ = (tail_ + capacity() - 1) % capacity();
        empty_ = n == 1;
    }

private:
    int32_t capacity() const { return static_cast<int32_t>(items_.size()); }
    std::vector<Node*> items_;
    bool empty_ = true;
    int32_t head_ = 0;
    int32_t tail_ = 0;
};

class AStarPlanner {
public:
    AStarPlanner(const double* map, int32_t width, int32_t height, const PathRequest& request)
        : width_(width), height_(height), request_(request), costs_(static_cast<size_t>(width) * height),
          pool_(width * height), open_(width * height), closed_(8)
    {
        double largest = 0;
        for (size_t i = 0; i < costs_.size(); ++i)
            if (map[i] > 0 && map[i] > largest) largest = map[i];
        // Passable values become v / largest + 1, which lies in (1, 2], and values of zero or less
        // become -1, the mark cost() is tested against: values 1 and 2 give costs 1.5 and 2.
        for (size_t i = 0; i < costs_.size(); ++i)
            costs_[i] = map[i] <= 0 ? -1.0f : static_cast<float>(map[i] / largest + 1.0);
        weight_ = static_cast<float>(std::clamp(request.weight, 0.0, 1.0));
    }

    // Must run before search. The start's own cost is never checked, so a search from a blocked
    // start still runs.
    void seed()
    {
        Node* start = pool_.take();
        *start = {nullptr, request_.start_x, request_.start_y, 0, 0, nullptr};
        open_.insert(open_.size(), start);
    }

    // Runs to the end; the goal node, or null when the open list ran empty.
    Node* search(int64_t& expanded)
    {
        static const int32_t dx[8] = {-1, 0, 1, 1, -1, -1, 0, 1};
        static const int32_t dy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
        const float d = request_.diagonal_cost ? 1.4142137f : 1.0f;
        while (open_.size() > 0) {
            // The back holds the smallest f, and among equal f it holds the node inserted
            // earliest.
            Node* node = open_.back();
            open_.pop_back();
            ++expanded;
            // The goal is recognised when popped, not when generated, and expanded already counts
            // that pop.
            if (node->x == request_.goal_x && node->y == request_.goal_y) {
                closed_.insert(node);
                return node;
            }
            // Neighbours are tried in reading order, so straight moves go up, right, left, down,
            // and this order decides ties.
            for (int i = 0; i < 8; ++i) {
                bool diagonal = dx[i] != 0 && dy[i] != 0;
                if (diagonal && !request_.diagonal_moves) continue;
                int32_t nx = node->x + dx[i], ny = node->y + dy[i];
                if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_ || cost(nx, ny) < 0) continue;
                if (diagonal && (cost(nx, node->y) < 0 || cost(node->x, ny) < 0)) continue;
                float g = node->g + (diagonal ? cost(nx, ny) * d : cost(nx, ny));
                int32_t h = std::abs(request_.goal_x - nx) + std::abs(request_.goal_y - ny);
                // This is w * h + (1 - w) * g, with h the Manhattan distance even when diagonals
                // are on: w 0.5, g 3 and h 4 give 3.5.
                float f = (static_cast<float>(h) - g) * weight_ + g;
                // A cheaper g pulls the node from the closed set or the open list and reinserts it
                // into the open list with this parent; an equal or higher g changes nothing.
                if (Node* closed = closed_.find(nx, ny)) {
                    if (closed->g <= g) continue;
                    closed_.remove(closed);
                    update(closed, node, g, f);
                } else if (int32_t at = find_open(nx, ny); at >= 0) {
                    Node* open = open_.at(at);
                    if (open->g <= g) continue;
                    open_.erase(at);
                    update(open, node, g, f);
                } else {
                    Node* fresh = pool_.take();
                    *fresh = {node, nx, ny, f, g, nullptr};
                    insert_open(fresh);
                }
            }
            closed_.insert(node);
        }
        return nullptr;
    }

private:
    float cost(int32_t x, int32_t y) const { return costs_[static_cast<size_t>(x + y * width_)]; }

    // Position in the open list, searched from the back; -1 when not there.
    int32_t find_open(int32_t x, int32_t y)
    {
        for (int32_t i = open_.size() - 1; i >= 0; --i)
            if (open_.at(i)->x == x && open_.at(i)->y == y) return i;
        return -1;
    }

    void update(Node* n, Node* parent, float g, float f)
    {
        n->parent = parent;
        n->g = g;
        n->f = f;
        insert_open(n);
    }

    // Largest f at the front: the node goes before the first entry whose f <= its own.
    void insert_open(Node* n)
    {
        int32_t low = 0, high = open_.size();
        while (low < high) {
            // Finds the first entry with f <= n's f: f values [9, 5, 5, 3] and a new 5 give low 1,
            // so the new node goes ahead of both 5s and is popped after them.
            int32_t mid = (low + high) / 2;
            if (open_.at(mid)->f <= n->f)
                high = mid;
            else
                low = mid + 1;
        }
        open_.insert(low, n);
    }

    int32_t width_, height_;
    PathRequest request_;
    std::vector<float> costs_;
    float weight_ = 0;
    NodeFactory pool_;
    FixedDeque open_;
    NodeHashTable closed_;
};

}  // namespace

PathSearch literal_search_path(const double* map, int32_t width, int32_t height, const PathRequest& request)
{
    PathSearch result;
    auto inside = [&](int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < width && y < height; };
    // Such requests return the result untouched, with no search run and no cells added.
    if (!inside(request.start_x, request.start_y) || !inside(request.goal_x, request.goal_y) ||
        (request.start_x == request.goal_x && request.start_y == request.goal_y))
        return result;
    AStarPlanner planner(map, width, height, request);
    planner.seed();
    Node* goal = planner.search(result.expanded);
    result.outcome = goal ? PathOutcome::found : PathOutcome::no_path;
    // The start node's parent is null. Each cell is stored as x + y * width, and the list is
    // reversed so the start comes first.
    for (Node* n = goal; n != nullptr; n = n->parent) result.cells.push_back(n->x + n->y * width);
    std::reverse(result.cells.begin(), result.cells.end());
    return result;
}
