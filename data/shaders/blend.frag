#version 110

// The display picture with its dark background made see-through, so that the glass of the frame or panel
// under it shows; bright symbols stay opaque.
uniform sampler2D texture;

void main() {
    vec4 texel = texture2D(texture, gl_TexCoord[0].xy);
    float luminance = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(texel.rgb * gl_Color.rgb, smoothstep(0.05, 0.25, luminance) * gl_Color.a);
}
